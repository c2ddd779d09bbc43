/*
 * Writes a triangle mesh as a model file in memory, in any of eight formats, and makes simple
 * meshes to write. model_file picks the writer: text formats build one string and convert it at
 * the end, binary ones append through the put functions, which write the lowest byte first on any
 * machine. The two glTF forms share their buffer and JSON, and 3MF packs its XML parts with
 * stored_zip. Corner numbers are used unchecked, so each must name a corner in the mesh.
 */
#include "model_files.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>

namespace testing_support {
namespace {

// Only the low 16 bits are kept: 0x1234 is written as 34 12, and anything above is dropped.
void put_u16(Bytes& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put_u32(Bytes& out, std::uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}
void put_f32(Bytes& out, float f)
{
    std::uint32_t v;
    // Copies the float's bits; reading them through a cast pointer would break the aliasing rules.
    std::memcpy(&v, &f, 4);
    put_u32(out, v);
}
void put_text(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::size_t corners(const Mesh& m) { return m.positions.size() / 3; }
std::size_t faces(const Mesh& m) { return m.triangles.size() / 3; }
// The x, y, z of corner k (0 to 2) of triangle t, as a pointer into the mesh. For t = 1 and k = 2
// it reads triangles[5]; if that is 7, the result points at positions[21].
const float* corner(const Mesh& m, std::size_t t, int k) { return &m.positions[3 * std::size_t(m.triangles[3 * t + std::size_t(k)])]; }

std::string number(float f)
{
    std::ostringstream out;
    // Nine significant digits are enough for any float to be read back as exactly the same value.
    out.precision(9);
    out << f;
    return out.str();
}

Bytes obj(const Mesh& m)
{
    std::string text = "# a test mesh\no mesh\n";
    for (std::size_t v = 0; v < corners(m); ++v)
        text += "v " + number(m.positions[3 * v]) + " " + number(m.positions[3 * v + 1]) + " " +
                number(m.positions[3 * v + 2]) + "\n";
    // OBJ counts corners from 1, the mesh from 0.
    for (std::size_t t = 0; t < faces(m); ++t)
        text += "f " + std::to_string(m.triangles[3 * t] + 1) + " " + std::to_string(m.triangles[3 * t + 1] + 1) + " " +
                std::to_string(m.triangles[3 * t + 2] + 1) + "\n";
    return bytes_of(text);
}

Bytes stl_ascii(const Mesh& m)
{
    std::string text = "solid mesh\n";
    for (std::size_t t = 0; t < faces(m); ++t) {
        // A zero normal states no direction, so a reader has only the order of the corners to tell
        // the outside by.
        text += " facet normal 0 0 0\n  outer loop\n";
        for (int k = 0; k < 3; ++k) {
            const float* p = corner(m, t, k);
            text += "   vertex " + number(p[0]) + " " + number(p[1]) + " " + number(p[2]) + "\n";
        }
        text += "  endloop\n endfacet\n";
    }
    return bytes_of(text + "endsolid mesh\n");
}

Bytes stl_binary(const Mesh& m)
{
    // The header is exactly 80 bytes. Its text must not begin with "solid", the word by which
    // readers know the ASCII form.
    Bytes out(80, ' ');
    std::memcpy(out.data(), "binary test mesh", 16);
    put_u32(out, std::uint32_t(faces(m)));
    // Each face takes 50 bytes: 12 for the zero normal, 36 for the corners and 2 for the
    // attribute. A box of 12 triangles makes 84 + 600 = 684 bytes.
    for (std::size_t t = 0; t < faces(m); ++t) {
        for (int k = 0; k < 3; ++k)
            put_f32(out, 0);
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                put_f32(out, corner(m, t, k)[c]);
        put_u16(out, 0);
    }
    return out;
}

std::string ply_header(const Mesh& m, const char* format)
{
    // Both PLY writers share this header, so their bodies must keep to it: three floats a corner,
    // then for each face a one-byte count and that many 32-bit corner numbers.
    return std::string("ply\nformat ") + format + " 1.0\nelement vertex " + std::to_string(corners(m)) +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face " + std::to_string(faces(m)) +
           "\nproperty list uchar int vertex_indices\nend_header\n";
}

Bytes ply_ascii(const Mesh& m)
{
    std::string text = ply_header(m, "ascii");
    for (std::size_t v = 0; v < corners(m); ++v)
        text += number(m.positions[3 * v]) + " " + number(m.positions[3 * v + 1]) + " " + number(m.positions[3 * v + 2]) +
                "\n";
    for (std::size_t t = 0; t < faces(m); ++t)
        text += "3 " + std::to_string(m.triangles[3 * t]) + " " + std::to_string(m.triangles[3 * t + 1]) + " " +
                std::to_string(m.triangles[3 * t + 2]) + "\n";
    return bytes_of(text);
}

Bytes ply_binary(const Mesh& m)
{
    Bytes out = bytes_of(ply_header(m, "binary_little_endian"));
    for (const float f : m.positions)
        put_f32(out, f);
    for (std::size_t t = 0; t < faces(m); ++t) {
        // The list's count, one byte as the header declares, so a face takes 13 bytes.
        out.push_back(3);
        for (int k = 0; k < 3; ++k)
            put_u32(out, m.triangles[3 * t + std::size_t(k)]);
    }
    return out;
}

// The glTF buffer: the positions, then the corner numbers.
Bytes gltf_buffer(const Mesh& m)
{
    Bytes out;
    for (const float f : m.positions)
        put_f32(out, f);
    for (const std::uint32_t i : m.triangles)
        put_u32(out, i);
    return out;
}

std::string gltf_json(const Mesh& m, std::size_t buffer_size, const std::string& uri)
{
    // glTF requires the bounds of the positions. The starting values lie outside any coordinate
    // expected here, so the first corner replaces them.
    float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
    for (std::size_t v = 0; v < corners(m); ++v)
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], m.positions[3 * v + std::size_t(c)]);
            high[c] = std::max(high[c], m.positions[3 * v + std::size_t(c)]);
        }
    // The size of the positions is also where the corner numbers begin in gltf_buffer's layout. A
    // box has 8 corners, so 96 bytes of positions, then 36 numbers in 144 bytes.
    const std::size_t positions = m.positions.size() * 4;
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)";
    json += R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"mode":4}]}],)";
    // With an empty uri the key is left out altogether, which in a GLB means the buffer is the
    // binary chunk that follows.
    json += R"("buffers":[{"byteLength":)" + std::to_string(buffer_size) + (uri.empty() ? "" : R"(,"uri":")" + uri + "\"") + "}],";
    json += R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" + std::to_string(positions) +
            R"(,"target":34962},{"buffer":0,"byteOffset":)" + std::to_string(positions) + R"(,"byteLength":)" +
            std::to_string(m.triangles.size() * 4) + R"(,"target":34963}],)";
    // Counts are of elements, not of floats or bytes: a box has 8 VEC3 positions and 36 SCALAR
    // corner numbers.
    json += R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" + std::to_string(corners(m)) +
            R"(,"type":"VEC3","min":[)" + number(low[0]) + "," + number(low[1]) + "," + number(low[2]) + R"(],"max":[)" +
            number(high[0]) + "," + number(high[1]) + "," + number(high[2]) + "]},";
    json += R"({"bufferView":1,"componentType":5125,"count":)" + std::to_string(m.triangles.size()) +
            R"(,"type":"SCALAR"}]})";
    return json;
}

std::string base64(const Bytes& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes become four digits. A last group of one or two bytes is filled with zero bits
    // and its missing digits become '=': the single byte "M" gives "TQ==".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = std::uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= std::uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= bytes[i + 2];
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

Bytes gltf(const Mesh& m)
{
    const Bytes buffer = gltf_buffer(m);
    return bytes_of(gltf_json(m, buffer.size(), "data:application/octet-stream;base64," + base64(buffer)));
}

Bytes glb(const Mesh& m)
{
    Bytes buffer = gltf_buffer(m);
    std::string json = gltf_json(m, buffer.size(), "");
    // GLB chunks must end on a multiple of four bytes. Spaces keep the JSON valid, and they have
    // to be added before the lengths below are written.
    while (json.size() % 4)
        json += ' ';
    while (buffer.size() % 4)
        buffer.push_back(0);
    Bytes out;
    put_text(out, "glTF");
    put_u32(out, 2);
    // The length of the whole file: a 12-byte header and two chunks, each with 8 bytes of length
    // and type before its data. JSON of 600 bytes and a buffer of 240 make 868.
    put_u32(out, std::uint32_t(12 + 8 + json.size() + 8 + buffer.size()));
    put_u32(out, std::uint32_t(json.size()));
    put_text(out, "JSON");
    put_text(out, json);
    put_u32(out, std::uint32_t(buffer.size()));
    // The explicit length keeps the zero byte; made from the literal alone, the string would stop
    // after three letters.
    put_text(out, std::string("BIN\0", 4));
    out.insert(out.end(), buffer.begin(), buffer.end());
    return out;
}

Bytes three_mf(const Mesh& m)
{
    std::string model = R"(<?xml version="1.0" encoding="UTF-8"?>
<model unit="millimeter" xml:lang="en-US" xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02">
<resources><object id="1" type="model"><mesh><vertices>
)";
    for (std::size_t v = 0; v < corners(m); ++v)
        model += "<vertex x=\"" + number(m.positions[3 * v]) + "\" y=\"" + number(m.positions[3 * v + 1]) + "\" z=\"" +
                 number(m.positions[3 * v + 2]) + "\"/>\n";
    model += "</vertices><triangles>\n";
    // 3MF counts corners from 0 as the mesh does, so the numbers go in unchanged.
    for (std::size_t t = 0; t < faces(m); ++t)
        model += "<triangle v1=\"" + std::to_string(m.triangles[3 * t]) + "\" v2=\"" +
                 std::to_string(m.triangles[3 * t + 1]) + "\" v3=\"" + std::to_string(m.triangles[3 * t + 2]) + "\"/>\n";
    model += "</triangles></mesh></object></resources><build><item objectid=\"1\"/></build></model>\n";
    const std::string types = R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="model" ContentType="application/vnd.ms-package.3dmanufacturing-3dmodel+xml"/>
</Types>
)";
    // A reader finds the model through this relationship, so its target must match the name of the
    // model's entry in the zip.
    const std::string rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Target="/3D/3dmodel.model" Id="rel0" Type="http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel"/>
</Relationships>
)";
    return stored_zip({{"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"3D/3dmodel.model", model}});
}

} // namespace

// A sphere of radius 1 with rings + 1 rows of segments corners each; the first and last rows
// repeat the pole. It has 2 * segments * (rings - 1) triangles: 2 rings and 4 segments give 12
// corners and 8 triangles.
Mesh sphere_mesh(int rings, int segments)
{
    Mesh m;
    for (int r = 0; r <= rings; ++r) {
        const double latitude = std::numbers::pi * r / rings;  // 0 at +Y
        for (int s = 0; s < segments; ++s) {
            const double longitude = 2 * std::numbers::pi * s / segments;
            m.positions.insert(m.positions.end(), {float(std::sin(latitude) * std::sin(longitude)),
                                                   float(std::cos(latitude)),
                                                   float(std::sin(latitude) * std::cos(longitude))});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The remainder takes the last segment back to the row's first corner, so the surface
            // closes without a second set of corners at the seam.
            const auto a = std::uint32_t(r * segments + s), b = std::uint32_t(r * segments + (s + 1) % segments);
            const auto c = a + std::uint32_t(segments), d = b + std::uint32_t(segments);
            // In the first row a and b are both the pole, and in the last c and d are, so the
            // triangle using both would have no area and is left out. Those kept turn
            // counterclockwise seen from outside.
            if (r > 0)
                m.triangles.insert(m.triangles.end(), {a, c, b});
            if (r < rings - 1)
                m.triangles.insert(m.triangles.end(), {b, c, d});
        }
    return m;
}

Mesh box_mesh(float size_x, float size_y, float size_z)
{
    Mesh m;
    // The three bits of i choose the side on x, y and z: corner 5 is binary 101, so +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        m.positions.insert(m.positions.end(), {(i & 1 ? 0.5f : -0.5f) * size_x, (i & 2 ? 0.5f : -0.5f) * size_y,
                                               (i & 4 ? 0.5f : -0.5f) * size_z});
    // Each face as four corners in turn, outward by the right hand.
    const std::uint32_t quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    // Each quad is cut along the diagonal from its first to its third corner. Both halves keep its
    // direction, so all 12 triangles face outward.
    for (const auto& q : quads)
        m.triangles.insert(m.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    return m;
}

Bytes model_file(const Mesh& mesh, ModelFile kind)
{
    switch (kind) {
    case ModelFile::obj: return obj(mesh);
    case ModelFile::stl_ascii: return stl_ascii(mesh);
    case ModelFile::stl_binary: return stl_binary(mesh);
    case ModelFile::ply_ascii: return ply_ascii(mesh);
    case ModelFile::ply_binary: return ply_binary(mesh);
    case ModelFile::gltf: return gltf(mesh);
    case ModelFile::glb: return glb(mesh);
    case ModelFile::three_mf: return three_mf(mesh);
    }
    // Only a value that is none of the cases above comes here, and it gives an empty file.
    return {};
}

// Builds a zip in one pass: each entry's header and text go to the output while its directory
// record is gathered aside, then the directory and the end record follow. Nothing is compressed.
// Sizes and offsets have 32 bits, name lengths and the number of entries 16, and larger values
// would be cut off.
Bytes stored_zip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    Bytes out, directory;
    for (const auto& entry : entries) {
        const std::string& name = entry.first;
        const std::string& text = entry.second;
        const auto crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
        // Taken before the entry's header is written, because the directory must point at that
        // header's first byte.
        const auto offset = std::uint32_t(out.size());
        // Local and central headers share most fields in the same order, so one function writes
        // both; central adds its own fields. Without the name a local header is 30 bytes, a
        // central one 46.
        auto header = [&](Bytes& to, bool central) {
            put_u32(to, central ? 0x02014b50 : 0x04034b50);
            if (central)
                put_u16(to, 20);  // made by
            put_u16(to, 20);      // needed
            put_u16(to, 0);       // flags
            put_u16(to, 0);       // stored
            put_u16(to, 0);       // time
            // A zip date holds month and day counted from 1, so plain zero would name no real day.
            put_u16(to, 0x21);    // date: 1980-01-01
            put_u32(to, crc);
            // Compressed and uncompressed size, equal because the text is stored as it is.
            put_u32(to, std::uint32_t(text.size()));
            put_u32(to, std::uint32_t(text.size()));
            put_u16(to, std::uint32_t(name.size()));
            put_u16(to, 0);  // extra
            if (central) {
                put_u16(to, 0);  // comment
                put_u16(to, 0);  // disk
                put_u16(to, 0);  // internal attributes
                put_u32(to, 0);  // external attributes
                put_u32(to, offset);
            }
            put_text(to, name);
        };
        header(out, false);
        put_text(out, text);
        header(directory, true);
    }
    // Taken before the directory is appended, so it marks where the directory starts: 34 for a
    // single entry with a one-letter name and 3 bytes of text.
    const auto directory_offset = std::uint32_t(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put_u32(out, 0x06054b50);
    put_u16(out, 0);
    put_u16(out, 0);
    // The count goes in twice, for this disk and for the whole archive, which are the same in a
    // zip of one part.
    put_u16(out, std::uint32_t(entries.size()));
    put_u16(out, std::uint32_t(entries.size()));
    put_u32(out, std::uint32_t(directory.size()));
    put_u32(out, directory_offset);
    put_u16(out, 0);
    return out;
}

} // namespace testing_support
