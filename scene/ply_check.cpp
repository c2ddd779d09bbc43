/*
 * Checks that a PLY file's header can be understood and that its body holds as many values as the
 * header declares. ply_problem reads the header into a list of Elements, then walks the body with
 * ascii_problem or binary_problem according to the format line. Each returns nothing when the file
 * passes, or a short reason at the first problem met. Only the presence of values is tested, not
 * their meaning: whether a face's corner numbers exist, for example, is not looked at.
 */
#include "scene/ply_check.h"

#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

namespace scene {
namespace {

// The sizes of PLY's scalar types, by both their names.
struct ScalarType {
    const char* name;
    const char* other_name;
    int size;
};
constexpr ScalarType scalar_types[] = {
    {"char", "int8", 1},   {"uchar", "uint8", 1},   {"short", "int16", 2}, {"ushort", "uint16", 2},
    {"int", "int32", 4},   {"uint", "uint32", 4},   {"float", "float32", 4}, {"double", "float64", 8},
};

// Zero stands for an unknown name, and ply_problem turns such a property away, so the body checks
// only meet sizes of 1 or more.
int size_of(std::string_view name)
{
    for (const ScalarType& type : scalar_types)
        if (name == type.name || name == type.other_name)
            return type.size;
    return 0;
}

struct Property {
    int size = 0;        // of the value, or of each item of a list
    int count_size = 0;  // of a list's count; 0 for a single value
};

// Elements and their properties are kept in header order, which is the order their values follow
// in the body.
struct Element {
    std::uint64_t count = 0;
    std::vector<Property> properties;
};

enum class Layout { ascii, little, big };

// The most elements of a kind a file may declare: beyond the triangles a
// model may have, however small each.
constexpr std::uint64_t most_elements = 1ull << 32;

// A list's count, read from the binary body in its byte order.
std::uint64_t count_at(const std::uint8_t* at, int size, Layout layout)
{
    // Takes the most significant byte first: the two bytes 3, 0 in little order and 0, 3 in big
    // order both give 3.
    std::uint64_t count = 0;
    for (int i = 0; i < size; ++i)
        count = count << 8 | at[layout == Layout::big ? i : size - 1 - i];
    // A signed count below zero reads as very large and fails the bounds.
    return count;
}

std::optional<std::string> binary_problem(std::span<const std::uint8_t> body, const std::vector<Element>& elements,
                                          Layout layout)
{
    // Never passes body.size(), since each step is compared with what is left before it is taken;
    // the subtractions below therefore cannot wrap.
    std::size_t at = 0;
    for (const Element& element : elements)
        for (std::uint64_t i = 0; i < element.count; ++i)
            for (const Property& property : element.properties) {
                std::uint64_t bytes = std::uint64_t(property.size);
                if (property.count_size) {
                    if (body.size() - at < std::size_t(property.count_size))
                        return "the file ends within its elements";
                    const std::uint64_t count = count_at(body.data() + at, property.count_size, layout);
                    at += std::size_t(property.count_size);
                    // An item takes at least one byte, so a larger count cannot fit. Testing it
                    // first also keeps the multiplication below from overflowing.
                    if (count > body.size())
                        return "the file ends within its elements";
                    bytes = count * std::uint64_t(property.size);
                }
                if (bytes > body.size() - at)
                    return "the file ends within its elements";
                // A list of three 4-byte items with a 1-byte count moves on by 1 and then 12
                // bytes. Bytes left over after the last element are not a problem.
                at += std::size_t(bytes);
            }
    return std::nullopt;
}

std::optional<std::string> ascii_problem(std::span<const std::uint8_t> body, const std::vector<Element>& elements)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(body.data()), body.size()));
    std::string line;
    for (const Element& element : elements)
        for (std::uint64_t i = 0; i < element.count; ++i) {
            // Each element takes one line, so values running over onto the next line count as
            // missing, while extra ones at a line's end are ignored.
            if (!std::getline(in, line))
                return "the file ends within its elements";
            std::istringstream values(line);
            for (const Property& property : element.properties) {
                double value = 0;
                if (!(values >> value))
                    return "an element with values missing";
                if (property.count_size) {
                    // Each item needs at least one character, so a count above the line's length
                    // cannot be met. The bound also keeps the loop short and the conversion to
                    // long in range. For "3 0 1 2" the count 3 is within the length of 7, and
                    // three items follow.
                    if (value < 0 || value > double(line.size()))
                        return "a list of a count out of bounds";
                    for (long k = 0; k < long(value); ++k) {
                        double item = 0;
                        if (!(values >> item))
                            return "a list with items missing";
                    }
                }
            }
        }
    return std::nullopt;
}

} // namespace

bool looks_like_ply(std::span<const std::uint8_t> bytes)
{
    // As the library's reader takes a file for PLY: "ply" first in any
    // case, whatever follows.
    if (bytes.size() < 3)
        return false;
    // Setting bit 0x20 turns a capital letter into its small one: 'P', 0x50, becomes 0x70.
    // ply_problem is stricter, so a file starting with "PLY" passes here and is reported there.
    for (std::size_t i = 0; i < 3; ++i)
        if ((bytes[i] | 0x20) != "ply"[i])
            return false;
    return true;
}

std::optional<std::string> ply_problem(std::span<const std::uint8_t> bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    constexpr std::string_view end_marker = "end_header";
    std::size_t end = text.find(end_marker);
    if (end == std::string_view::npos)
        return "a header without its end";
    std::size_t body = end + end_marker.size();
    if (body < text.size() && text[body] == '\r')
        ++body;
    if (body >= text.size() || text[body] != '\n')
        return "a header without its end";
    // Skips exactly one line end, with or without a carriage return, because the first byte of a
    // binary body may itself look like white space.
    ++body;
    std::istringstream header{std::string(text.substr(0, end))};
    std::string line;
    std::getline(header, line);
    // getline removes only the newline, so a carriage return stays on the line. In the later lines
    // the word extraction skips it as white space.
    if (line != "ply" && line != "ply\r")
        return "no \"ply\" line first";
    // Stays empty until a format line is read, so a header without one is caught after the loop.
    std::optional<Layout> layout;
    std::vector<Element> elements;
    while (std::getline(header, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word.empty() || word == "comment" || word == "obj_info")
            continue;
        if (word == "format") {
            std::string kind, version;
            words >> kind >> version;
            if (kind == "ascii")
                layout = Layout::ascii;
            else if (kind == "binary_little_endian")
                layout = Layout::little;
            else if (kind == "binary_big_endian")
                layout = Layout::big;
            else
                return "a format of no known kind";
        } else if (word == "element") {
            std::string name;
            std::uint64_t count = 0;
            // A count of -1 is read into the unsigned type as its largest value, so the upper
            // bound turns it away as well.
            if (!(words >> name >> count) || count > most_elements)
                return "an element of no count";
            elements.push_back({count, {}});
        } else if (word == "property") {
            if (elements.empty())
                return "a property of no element";
            std::string type, name;
            words >> type;
            Property property;
            if (type == "list") {
                std::string count_type, item_type;
                words >> count_type >> item_type;
                property.count_size = size_of(count_type);
                property.size = size_of(item_type);
                // count_at reads the count as a whole number, so floating types are refused
                // although their sizes are known.
                if (!property.count_size || count_type == "float" || count_type == "double" || count_type == "float32" ||
                    count_type == "float64")
                    return "a list of no count type";
            } else {
                property.size = size_of(type);
            }
            // A size of 0 here is an unknown type, either of a single value or of a list's items.
            if (!property.size || !(words >> name))
                return "a property of no known type";
            elements.back().properties.push_back(property);
        } else {
            return "a header line of no known kind";
        }
    }
    if (!layout)
        return "a header of no format";
    // Such an element would use up nothing of a binary body, so binary_problem would go round its
    // whole declared count without ever reaching the end. With a count of 0 it does no harm and is
    // accepted.
    for (const Element& element : elements)
        if (element.count && element.properties.empty())
            return "an element of no properties";
    const std::span<const std::uint8_t> rest = bytes.subspan(body);
    return *layout == Layout::ascii ? ascii_problem(rest, elements) : binary_problem(rest, elements, *layout);
}

} // namespace scene
