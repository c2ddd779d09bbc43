// Kovrel as installed with `cmake --install` into a prefix of its own: the
// files it puts there, each checked with the tool its readers use, and the
// installed programs run from there as the desktop and the shell start them.
#include "depth_maps.h"
#include "encoded_pictures.h"
#include "picture_writers.h"
#include "pixels.h"
#include "png_bytes.h"

#include "picture/picture_file.h"
#include "picture/stereo_view.h"

#include "picture/colors.h"
#include "picture/headless_target.h"
#include "stereo/conversion.h"
#include "stereo/layout.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include "qt_temp_folder.h"

#include <map>
#include <set>

namespace {

// What a sanitized build's programs load besides their own libraries: the
// sanitizers' runtime and what it needs.
bool sanitizers_runtime(const QString& library)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Matched as prefixes, since the loader names these libraries with a version after ".so". A
    // library given by its full path does not match.
    for (const char* runtime : {"libasan.so", "libubsan.so", "libtsan.so", "libgcc_s.so", "libstdc++.so"}) {
        if (library.startsWith(QLatin1String(runtime)))
            return true;
    }
#else
    (void)library;
#endif
    // In a plain build no runtime is excused, so a stray libgcc_s.so counts against the converter.
    return false;
}

// The ids name each program's desktop entry, icons and metainfo file. They come from the build, so
// the paths below follow a changed id.
const QString app_id = KOVREL_APP_ID;
const QString studio_id = KOVREL_STUDIO_APP_ID;

// The picture's pixels as Qt sees them, without a copy.
QImage qt_view(const picture::Raster& picture)
{
    // The image borrows the raster's memory: the raster must outlive it and keep its size. A row
    // is width * 4 bytes, with no padding between rows.
    return QImage(reinterpret_cast<const uchar*>(picture.data()), picture.width(), picture.height(),
                  picture.width() * 4, QImage::Format_RGB32);
}

// The result of one finished child process. A status of -1 means there is no exit code to give:
// the program did not start, crashed or ran out of time.
struct Outcome {
    int status = -1;
    QString output;  // standard output and error together
};

// Runs a program and blocks until it ends. An empty folder leaves the child in the test's own
// working folder.
Outcome run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
            const QString& folder = {})
{
    QProcess process;
    // One stream for both, so that a check for empty output covers warnings too, and the loader's
    // LD_DEBUG lines, written to standard error, arrive with the program's own messages.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // False after two minutes, and also at once for a program that could not be started; both take
    // the path below.
    if (!process.waitForFinished(120'000)) {
        process.kill();
        // kill() does not wait, so this second wait lets the child end before its QProcess is
        // destroyed.
        process.waitForFinished();
        return {-1, "did not end: " + program};
    }
    const QString output = QString::fromUtf8(process.readAll());
    // An exit code means something only after a normal exit; a crash is turned into -1 so that it
    // cannot pass for 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
}

QByteArray contents(const QString& path)
{
    QFile in(path);
    // A file that cannot be opened reads as empty, so a check for some text in it fails like any
    // other.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool tool_missing(const char* tool)
{
    // Searches PATH. The tests that need an outside tool skip themselves without it instead of
    // failing.
    return QStandardPaths::findExecutable(tool).isEmpty();
}

// The key=value lines of a desktop entry's main group.
std::map<QString, QString> desktop_keys(const QString& path)
{
    // Group headers such as "[Desktop Entry]" hold no '=' and drop out. A key met twice keeps its
    // last value.
    std::map<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(contents(path)).split(u'\n')) {
        // The first '=' splits the line, so a value may hold more of them. No '=' gives -1 and an
        // empty key gives 0, and both are passed over. "Comment[cs]=x" is kept under the key
        // "Comment[cs]", apart from "Comment".
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && !line.startsWith(u'#'))
            keys[line.left(equals)] = line.mid(equals + 1);
    }
    return keys;
}

// Whether picture shows pattern's top-left tile anywhere in its top-left
// corner, where the pattern view sits below the menu bar.
bool shows_tile(const QImage& picture, const QImage& pattern)
{
    // Both pictures are brought to one format so that their pixels compare directly. A picture
    // that failed to load is null and 0 x 0, so the loops below do not run and the answer is
    // false.
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    const QImage tile = pattern.convertToFormat(QImage::Format_RGB32);
    // The bounds keep the whole tile inside the picture as well as inside its first 200 rows and
    // 100 columns, so pixel() stays within shown. For a picture 150 rows high the limit is 150,
    // not 200. The pattern itself must be at least one tile large.
    for (int top = 0; top + stereo::tile_height <= std::min(shown.height(), 200); ++top) {
        for (int left = 0; left + stereo::tile_width <= std::min(shown.width(), 100); ++left) {
            bool same = true;
            for (int y = 0; y < stereo::tile_height && same; ++y) {
                // The first differing pixel ends both inner loops and the search moves on by one
                // column. The mask leaves out the top byte, which carries no colour.
                for (int x = 0; x < stereo::tile_width && same; ++x)
                    same = (shown.pixel(left + x, top + y) & 0xFFFFFFu) == (tile.pixel(x, y) & 0xFFFFFFu);
            }
            if (same)
                return true;
        }
    }
    return false;
}

// Gives each test a fresh installation in a temporary folder, so that no test sees files another
// has changed or added. `cmake --install` only copies what is already built, so the build folder
// must be complete before these tests run.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test's body from running, so the tests can rely on an
        // installation that succeeded.
        ASSERT_TRUE(prefix.isValid());
        const Outcome install = run(KOVREL_CMAKE, {"--install", KOVREL_BUILD_DIR, "--prefix", prefix.path()});
        ASSERT_EQ(install.status, 0) << install.output.toStdString();
    }

    // Paths are given relative to the prefix, in the same form as the list of expected files.
    QString installed(const QString& relative) const { return prefix.filePath(relative); }

    testing_support::QtTempFolder prefix;
};

TEST_F(InstallTest, PutsExactlyItsFilesInThePrefix)
{
    // The order here is free, as the list is sorted before it is compared. The module folder is a
    // path relative to the prefix. A file added to or dropped from the installation has to be
    // changed here too.
    QStringList expected = {
        "bin/kovrel",
        "bin/kovrel-convert",
        KOVREL_READER_MODULE_DIR "/libkovrel-gif.so",
        KOVREL_READER_MODULE_DIR "/libkovrel-isal.so",
        KOVREL_READER_MODULE_DIR "/libkovrel-jpeg.so",
        KOVREL_READER_MODULE_DIR "/libkovrel-scene.so",
        KOVREL_READER_MODULE_DIR "/libkovrel-spng.so",
        KOVREL_READER_MODULE_DIR "/libkovrel-tiff.so",
        KOVREL_READER_MODULE_DIR "/libkovrel-video.so",
        KOVREL_READER_MODULE_DIR "/libkovrel-webp.so",
        KOVREL_READER_MODULE_DIR "/libkovrel-webp_encoder.so",
        "bin/kovrel-studio",
        "share/applications/" + app_id + ".desktop",
        "share/applications/" + studio_id + ".desktop",
        "share/doc/kovrel/changelog.gz",
        "share/doc/kovrel/copyright",
        "share/icons/hicolor/scalable/apps/" + app_id + ".svg",
        "share/icons/hicolor/scalable/apps/" + studio_id + ".svg",
        "share/kovrel/torus.bmp",
        "share/kovrel/vzor.bmp",
        "share/man/man1/kovrel-convert.1.gz",
        "share/man/man1/kovrel-studio.1.gz",
        "share/man/man1/kovrel.1.gz",
        "share/metainfo/" + app_id + ".metainfo.xml",
        "share/metainfo/" + studio_id + ".metainfo.xml",
    };
    // Six sizes for two programs, twelve files. One arg(size) fills both %1, so 16 gives "16x16",
    // and the second arg fills %2 with the id.
    for (const int size : {16, 32, 48, 64, 128, 256})
        for (const QString& id : {app_id, studio_id})
            expected << QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id);
    expected.sort();

    QStringList found;
    // Hidden and System bring in dot files and dangling links as well, so leftovers of those kinds
    // show up as extra files. Folders are not listed themselves.
    QDirIterator files(prefix.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << QDir(prefix.path()).relativeFilePath(files.next());
    // The iterator promises no order, so both lists are sorted to make the comparison exact.
    found.sort();
    EXPECT_EQ(found, expected);
    // The comparison of names says nothing of permissions, so the programs' execute bits are
    // checked apart.
    EXPECT_TRUE(QFileInfo(installed("bin/kovrel")).isExecutable());
    EXPECT_TRUE(QFileInfo(installed("bin/kovrel-convert")).isExecutable());
    EXPECT_TRUE(QFileInfo(installed("bin/kovrel-studio")).isExecutable());
}

TEST_F(InstallTest, EachIconHasTheSizeOfItsFolder)
{
    for (const QString& id : {app_id, studio_id}) {
        for (const int size : {16, 32, 48, 64, 128, 256}) {
            // A missing or unreadable icon loads as a null image of size 0 x 0 and fails the size
            // check, so it needs no check of its own.
            const QImage icon(installed(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id)));
            EXPECT_EQ(icon.size(), QSize(size, size)) << size << " " << id.toStdString();
            EXPECT_TRUE(icon.hasAlphaChannel()) << size << " " << id.toStdString();
        }
        EXPECT_TRUE(contents(installed("share/icons/hicolor/scalable/apps/" + id + ".svg")).contains("<svg"));
    }
}

TEST_F(InstallTest, TheDesktopEntryValidatesAndOpensBitmapsFromTheGraphicsMenu)
{
    const QString entry = installed("share/applications/" + app_id + ".desktop");
    if (tool_missing("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const Outcome validation = run("desktop-file-validate", {entry});
    EXPECT_EQ(validation.status, 0) << validation.output.toStdString();
    // The validator can print warnings or hints and still exit with 0, so its output must be empty
    // as well.
    EXPECT_EQ(validation.output, "");

    // Not const, because operator[] adds a missing key with an empty value; a key the entry lacks
    // thus fails its comparison.
    auto keys = desktop_keys(entry);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Kovrel");
    EXPECT_FALSE(keys["Comment"].isEmpty());
    EXPECT_FALSE(keys["Comment[cs]"].isEmpty());
    // The Czech comment must be a translation, not a copy of the English one.
    EXPECT_NE(keys["Comment"], keys["Comment[cs]"]);
    EXPECT_EQ(keys["Categories"], "Graphics;2DGraphics;");
    EXPECT_EQ(keys["MimeType"], "image/bmp;");
    EXPECT_EQ(keys["Icon"], app_id);
    // %f has to be a word by itself: start_from_menu below drops it as a whole word and puts the
    // file in its place.
    EXPECT_TRUE(keys["Exec"].split(u' ').contains("%f")) << keys["Exec"].toStdString();
}

TEST_F(InstallTest, TheStudiosDesktopEntryValidatesAndOpensThePicturesItReads)
{
    const QString entry = installed("share/applications/" + studio_id + ".desktop");
    if (tool_missing("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const Outcome validation = run("desktop-file-validate", {entry});
    EXPECT_EQ(validation.status, 0) << validation.output.toStdString();
    EXPECT_EQ(validation.output, "");

    auto keys = desktop_keys(entry);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Kovrel Studio");
    EXPECT_FALSE(keys["Comment[cs]"].isEmpty());
    EXPECT_NE(keys["Comment"], keys["Comment[cs]"]);
    EXPECT_EQ(keys["Categories"], "Graphics;2DGraphics;");
    // Every format the converter reads, once each, BMP and PNG first.
    EXPECT_TRUE(keys["MimeType"].startsWith("image/bmp;image/png;")) << keys["MimeType"].toStdString();
    EXPECT_TRUE(keys["MimeType"].endsWith(";")) << keys["MimeType"].toStdString();
    // The closing ';' would leave an empty last part, which is skipped: "image/bmp;image/png;"
    // gives two types.
    QStringList types = keys["MimeType"].split(u';', Qt::SkipEmptyParts);
    for (const char* type : {"image/jpeg", "image/webp"})
        EXPECT_TRUE(types.contains(type)) << type;
    // removeDuplicates returns how many entries it took out, so 0 proves the types distinct and
    // leaves the list as it was. The count compared below relies on that.
    EXPECT_EQ(types.removeDuplicates(), 0);
    // The metainfo names the same.
    const QString metainfo = QString::fromUtf8(contents(installed("share/metainfo/" + studio_id + ".metainfo.xml")));
    for (const QString& type : types)
        EXPECT_TRUE(metainfo.contains("<mediatype>" + type + "</mediatype>")) << type.toStdString();
    // With each distinct type found above, an equal count means the metainfo names no type beyond
    // those in the desktop entry.
    EXPECT_EQ(metainfo.count("<mediatype>"), types.size());
    EXPECT_EQ(keys["Icon"], studio_id);
    // Several files at once: an animation's frames.
    EXPECT_EQ(keys["Exec"], "kovrel-studio %F");
}

TEST_F(InstallTest, TheMetainfoValidatesAndCarriesTheVersion)
{
    if (tool_missing("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is not installed";
    for (const QString& id : {app_id, studio_id}) {
        // Adds the id to any failure message below, as the same checks run for both programs.
        SCOPED_TRACE(id.toStdString());
        const QString metainfo = installed("share/metainfo/" + id + ".metainfo.xml");
        // --no-net keeps the validator from fetching the links in the file, so the result does not
        // depend on a network.
        const Outcome validation = run("appstreamcli", {"validate", "--no-net", metainfo});
        EXPECT_EQ(validation.status, 0) << validation.output.toStdString();

        const QString text = QString::fromUtf8(contents(metainfo));
        // The elements of a braced list in a range-for must have one type. The sums with id are
        // QStrings already; the plain literals are wrapped to match. The release line ties the
        // metainfo to the build's version, so a new version needs an entry there.
        for (const QString& part : {
                 "<id>" + id + "</id>",
                 "<launchable type=\"desktop-id\">" + id + ".desktop</launchable>",
                 QString("<release version=\"%1\"").arg(KOVREL_VERSION),
                 QString("<summary xml:lang=\"cs\">"),
                 QString("<p xml:lang=\"cs\">"),
                 QString("<project_license>"),
                 QString("<screenshot type=\"default\">"),
             })
            EXPECT_TRUE(text.contains(part)) << part.toStdString();
    }
}

TEST_F(InstallTest, TheManualPagesPassMandocsLint)
{
    if (tool_missing("mandoc"))
        GTEST_SKIP() << "mandoc is not installed";
    // The pages are checked in the compressed form in which they are installed.
    for (const char* page : {"kovrel.1.gz", "kovrel-convert.1.gz", "kovrel-studio.1.gz"}) {
        // Style hints (such as a cross-reference to a page mandoc has not
        // indexed) are below warnings and not reported.
        const Outcome lint = run("mandoc", {"-T", "lint", "-W", "warning", installed(QString("share/man/man1/") + page)});
        EXPECT_EQ(lint.status, 0) << page << "\n" << lint.output.toStdString();
        EXPECT_EQ(lint.output, "") << page;
    }
}

TEST_F(InstallTest, BothProgramsGiveTheProjectsVersion)
{
    // The whole output is compared, the line's end included, so a warning on either stream fails
    // the test as well.
    EXPECT_EQ(run(installed("bin/kovrel-convert"), {"--version"}).output, QString("kovrel-convert %1\n").arg(KOVREL_VERSION));
    EXPECT_EQ(run(installed("bin/kovrel"), {"--version"}).output, QString("kovrel %1\n").arg(KOVREL_VERSION));
    EXPECT_EQ(run(installed("bin/kovrel-studio"), {"--version"}).output,
              QString("kovrel-studio %1\n").arg(KOVREL_VERSION));
}

TEST_F(InstallTest, TheInstalledConverterTurnsTheInstalledSamplesIntoTheReferencePicture)
{
    // The output goes to a folder apart from the prefix, which keeps the installation as it was
    // made.
    testing_support::QtTempFolder work;
    const QString output = work.filePath("torus-stereo.bmp");
    // The arguments are the depth map, the pattern and the output, in that order.
    const Outcome conversion = run(installed("bin/kovrel-convert"),
                                   {installed("share/kovrel/torus.bmp"), installed("share/kovrel/vzor.bmp"), output});
    ASSERT_EQ(conversion.status, 0) << conversion.output.toStdString();

    // The reference is computed inside the test from the source tree's samples, while the program
    // reads the installed copies. A wrong sample in the installation shows up here just as a wrong
    // conversion does.
    kovrel::HeadlessTarget reference(
        picture::pattern_tile(picture::load_bmp_file(KOVREL_SAMPLES "/vzor.bmp"), picture::standard_button_face));
    stereo::convert(reference, KOVREL_SAMPLES "/torus.bmp");
    // encodeName gives the path in the bytes the file system uses, as the project's own readers
    // take a std::string.
    EXPECT_EQ(picture::load_bmp_file(QFile::encodeName(output).toStdString()), reference.output());
    // Qt's reader, apart from ours, sees the same pixels.
    EXPECT_EQ(QImage(output).convertToFormat(QImage::Format_RGB32), qt_view(reference.output()));
}

// The libraries a run of the installed converter loads, by their names as
// LD_DEBUG=files tells them, and its output.
struct Loaded {
    // The output holds the loader's lines and the program's messages together.
    Outcome outcome;
    // A set, because one library can be reported several times, once for each library that needs
    // it.
    std::set<QString> libraries;
};

Loaded libraries_loaded(const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes glibc's loader report on standard error each file it loads and on whose behalf; run()
    // merges that into the output.
    environment.insert("LD_DEBUG", "files");
    Loaded loaded{run(program, arguments, environment), {}};
    // "needed" marks a library linked against, "dynamically loaded" one opened while the program
    // runs. From "file=libm.so.6 [0];  needed by ..." the first group takes "libm.so.6"; a module
    // opened by its path is captured with the full path.
    static const QRegularExpression loading(R"(file=(\S+) \[0\];  (needed|dynamically loaded) by)");
    // The loop header has no step because next() moves the iterator on.
    for (auto found = loading.globalMatch(loaded.outcome.output); found.hasNext();)
        loaded.libraries.insert(found.next().captured(1));
    return loaded;
}

// Every codec's library comes on first use: a BMP-to-BMP conversion loads
// the C library and libm alone, and a PNG read or written, or a WebP
// animation, brings the one module it needs, and no other.
TEST_F(InstallTest, TheInstalledConverterLoadsEachCodecLibraryOnlyForAPictureThatNeedsIt)
{
    testing_support::QtTempFolder work;
    const std::string depth_png = QFile::encodeName(work.filePath("hloubka.png")).toStdString();
    // Only a varied picture is needed, as no pixel of the results is checked. The cast wraps: at
    // (544, 479) the exclusive or is 1023, a third of it 341, and the sample 85.
    const testing_support::GrayMap map = testing_support::gray_map(640, 480, [](int x, int y) { return std::uint8_t((x ^ y) / 3); });
    testing_support::write_bytes(depth_png, testing_support::gray_png(map.levels, 640, 480, 8));
    const QString torus = installed("share/kovrel/torus.bmp");
    const QString pattern = installed("share/kovrel/vzor.bmp");
    // The slash at the end belongs to the prefix, so cutting it off a loaded path leaves the bare
    // file name, such as "libkovrel-spng.so".
    const QString modules = installed(KOVREL_READER_MODULE_DIR "/");
    // One run of the converter. An empty module list also turns on the strict check of the other
    // libraries in the loop below.
    struct Case {
        const char* what;
        QStringList arguments;
        QStringList modules;  // loaded, and no other
    };
    // Each case writes a file of its own, so none depends on another. The GIF animation expects no
    // module, although there is one for GIF, while the WebP animation expects its encoder. Giving
    // torus twice makes two frames.
    const Case cases[] = {
        {"BMP to BMP", {torus, pattern, work.filePath("out.bmp")}, {}},
        {"PNG to BMP", {work.filePath("hloubka.png"), pattern, work.filePath("out2.bmp")}, {"libkovrel-spng.so"}},
        {"BMP to PNG", {torus, pattern, work.filePath("out.png")}, {"libkovrel-isal.so"}},
        {"GIF animation", {"--animate", work.filePath("out.gif"), "-p", pattern, torus, torus}, {}},
        {"WebP animation", {"--animate", work.filePath("out.webp"), "-p", pattern, torus, torus},
         {"libkovrel-webp_encoder.so"}},
    };
    for (const Case& c : cases) {
        const Loaded loaded = libraries_loaded(installed("bin/kovrel-convert"), c.arguments);
        ASSERT_EQ(loaded.outcome.status, 0) << c.what << "\n" << loaded.outcome.output.toStdString();
        QStringList found_modules;
        // Paths inside the module folder are collected. In a case that expects modules, other
        // libraries are passed over; in a case that expects none, each one must be a basic library
        // or a sanitizer's runtime.
        for (const QString& library : loaded.libraries) {
            if (library.startsWith(modules))
                found_modules.push_back(library.mid(modules.size()));
            else if (!c.modules.isEmpty())
                continue;  // what a module brings with it
            else if (!sanitizers_runtime(library))
                EXPECT_TRUE(library == "libc.so.6" || library == "libm.so.6" || library == "libstdc++.so.6")
                    << c.what << ": " << library.toStdString();
        }
        // The names come out of the set in sorted order, so a case expecting several modules must
        // list them sorted too.
        EXPECT_EQ(found_modules, c.modules) << c.what;
    }
}

// A JPEG pattern and an animated WebP depth map: their libraries come
// through the installed modules, loaded only then.
TEST_F(InstallTest, TheInstalledConverterReadsJpegAndWebpThroughItsModules)
{
    testing_support::QtTempFolder work;
    const QString pattern = work.filePath("vzor.jpg");
    const QString depth = work.filePath("hloubka.webp");
    const picture::Raster colours = testing_support::gradient(60, 40);
    testing_support::write_bytes(QFile::encodeName(pattern).toStdString(), testing_support::jpeg_of(colours));
    // The largest sample is (639 + 479) / 5 = 223, so this map fits a byte without wrapping.
    const testing_support::GrayMap map = testing_support::gray_map(640, 480, [](int x, int y) { return std::uint8_t((x + y) / 5); });
    const picture::Raster frame = testing_support::gray_picture(map);
    // The second frame, plain black, makes the file an animation and brings out the converter's
    // message about two frames.
    picture::Raster flat = frame;
    flat.fill(0xFF000000u);
    testing_support::write_bytes(QFile::encodeName(depth).toStdString(), testing_support::animated_webp({frame, flat}));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The loader's report is searched here as text, because the test needs to know how a library
    // came in and for whom, not only its name.
    environment.insert("LD_DEBUG", "files");
    const Outcome conversion = run(installed("bin/kovrel-convert"), {depth, pattern, work.filePath("out.bmp")}, environment);
    ASSERT_EQ(conversion.status, 0) << conversion.output.toStdString();
    // The full path and "dynamically loaded" together show that the module was opened from this
    // installation while the program ran, not linked in or picked up elsewhere.
    for (const char* module : {"/libkovrel-jpeg.so", "/libkovrel-webp.so"})
        EXPECT_TRUE(conversion.output.contains("file=" + installed(KOVREL_READER_MODULE_DIR + QString(module)) + " [0];  dynamically loaded"))
            << module;
    // The module may need libturbojpeg; the converter itself must not, or it would be loaded at
    // each start.
    EXPECT_FALSE(conversion.output.contains("libturbojpeg.so.0 [0];  needed by " + installed("bin/kovrel-convert")));
    EXPECT_TRUE(conversion.output.contains(depth + ": an animated WebP of 2 frames: the first is read\n"));
    EXPECT_TRUE(QFileInfo(work.filePath("out.bmp")).size() > 0);
}

// A 16-bit TIFF depth map and a GIF pattern: libtiff and giflib's readers
// come through the installed modules, loaded only then; the window, which
// reads neither, is linked against neither.
TEST_F(InstallTest, TheInstalledConverterReadsTiffAndGifThroughItsModules)
{
    testing_support::QtTempFolder work;
    const QString depth = work.filePath("hloubka.tif");
    const QString pattern = work.filePath("vzor.gif");
    // The product outgrows a byte and wraps: at (639, 479) it is 306081 / 7 = 43725, stored as
    // 205.
    const testing_support::GrayMap map = testing_support::gray_map(640, 480, [](int x, int y) { return std::uint8_t((x * y) / 7); });
    testing_support::TiffPageFields page;
    page.width = 640;
    page.height = 480;
    page.bits = 16;
    for (const std::uint8_t level : map.levels) {
        // Times 257 spreads 0..255 evenly over 0..65535: 1 becomes 0x0101 and 255 becomes 0xFFFF.
        // Both bytes of a sample are equal, so copying them in the machine's order suits a file of
        // either byte order.
        const auto sample = std::uint16_t(level * 257);
        page.rows.insert(page.rows.end(), reinterpret_cast<const std::uint8_t*>(&sample),
                         reinterpret_cast<const std::uint8_t*>(&sample) + 2);
    }
    testing_support::write_bytes(QFile::encodeName(depth).toStdString(), testing_support::tiff_bytes({page}));
    testing_support::GifFields gif;
    gif.width = 60;
    gif.height = 40;
    gif.palette = {0x204060, 0xE0C0A0};
    testing_support::GifFrameFields frame;
    frame.width = 60;
    frame.height = 40;
    // The colour index changes after each 7 pixels, counted across row ends. Row 1 starts at i =
    // 60, where 60 / 7 = 8 gives index 0, four pixels into a run, so the stripes slant.
    for (int i = 0; i < 60 * 40; ++i)
        frame.indices.push_back(std::uint8_t(i / 7 % 2));
    // The same frame twice is enough for the message about the first of 2 frames.
    gif.frames = {frame, frame};
    testing_support::write_bytes(QFile::encodeName(pattern).toStdString(), testing_support::gif_bytes(gif));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_DEBUG", "files");
    const Outcome conversion = run(installed("bin/kovrel-convert"), {depth, pattern, work.filePath("out.bmp")}, environment);
    ASSERT_EQ(conversion.status, 0) << conversion.output.toStdString();
    for (const char* module : {"/libkovrel-tiff.so", "/libkovrel-gif.so"})
        EXPECT_TRUE(conversion.output.contains("file=" + installed(KOVREL_READER_MODULE_DIR + QString(module)) + " [0];  dynamically loaded"))
            << module;
    EXPECT_FALSE(conversion.output.contains("libtiff.so.6 [0];  needed by " + installed("bin/kovrel-convert")));
    EXPECT_TRUE(conversion.output.contains(pattern + ": first frame of 2\n")) << conversion.output.toStdString();
    EXPECT_TRUE(QFileInfo(work.filePath("out.bmp")).size() > 0);

    // ldd lists what the program is linked against, directly or through other libraries; modules
    // opened while it runs do not appear. The names below carry no version, so any version would
    // be found.
    const Outcome libraries = run("ldd", {installed("bin/kovrel")});
    ASSERT_EQ(libraries.status, 0) << libraries.output.toStdString();
    for (const char* library : {"libtiff", "libgif", "libturbojpeg", "libwebp"})
        EXPECT_FALSE(libraries.output.contains(library)) << library << "\n" << libraries.output.toStdString();
}

// The installed program started as a user's desktop starts it: its own home
// with a Czech pictures folder, no samples in the data folders, offscreen,
// watched by the window probe.
class DesktopStartTest : public InstallTest {
protected:
    void SetUp() override
    {
        // The installation comes first, as the tests start programs and copy samples out of it.
        InstallTest::SetUp();
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.filePath(".config")));
        // Names the pictures folder the way a desktop session does. start() points XDG_CONFIG_HOME
        // and HOME at this home, so the user's real folders stay out of the test. user_folder()
        // below must agree with the name written here.
        testing_support::write_text(home.filePath(".config/user-dirs.dirs").toStdString(),
                                    "XDG_PICTURES_DIR=\"$HOME/Obrázky\"\n");
        // Serves both as a data folder without samples and as a working folder without vzor.bmp.
        ASSERT_TRUE(QDir().mkpath(home.filePath("empty")));
    }

    // What one start left behind. The fields in a line are separated by tabs, as in
    // "button\tKonvertuj\tdisabled".
    struct Shown {
        Outcome outcome;
        QStringList lines;  // what the probe wrote, one per window, box, label, button
        QImage window;
    };

    // Runs the desktop entry's Exec line, %f being file (or nothing), the way
    // a launcher does: from the home folder, the program looked up in bin/.
    Shown start_from_menu(const QString& file = {})
    {
        QStringList words = desktop_keys(installed("share/applications/" + app_id + ".desktop"))["Exec"].split(u' ');
        // The placeholder goes, and the file is added as one word after the split, so a path with
        // a space in it remains a single argument.
        words.removeAll("%f");
        if (!file.isEmpty())
            words << file;
        // takeFirst removes the program's name, which leaves just its arguments in words. The
        // search covers the installed bin/ alone, so a kovrel elsewhere on the machine is not
        // started by mistake.
        const QString program = QStandardPaths::findExecutable(words.takeFirst(), {installed("bin")});
        return start(program, words, home.path());
    }

    Shown start(const QString& program, const QStringList& arguments, const QString& folder,
                const QString& data_folders = {})
    {
        // The child inherits the test's environment, with the home, the settings and the data
        // folders replaced. Without a list of its own, a test gets the empty data folder, so the
        // samples cannot come from the machine's own data folders.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        environment.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        environment.insert("XDG_DATA_DIRS", data_folders.isEmpty() ? home.filePath("empty") : data_folders);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // The probe is a Qt plugin: this path lets Qt find it, and the next variable has it loaded
        // as the program starts, so the program itself needs no change to be watched.
        environment.insert("QT_PLUGIN_PATH", KOVREL_PROBE_PLUGINS);
        environment.insert("QT_QPA_GENERIC_PLUGINS", "kovrelwindowprobe");
        // The number gives each start its own report, report-1.txt and then report-2.txt, so a
        // second start cannot be judged by what the first one wrote.
        const QString report = home.filePath(QString("report-%1.txt").arg(++starts));
        environment.insert("KOVREL_PROBE_REPORT", report);
        Shown shown;
        shown.outcome = run(program, arguments, environment, folder);
        shown.lines = QString::fromUtf8(contents(report)).split(u'\n', Qt::SkipEmptyParts);
        // The picture lies beside the report, with ".png" added to the full name:
        // report-1.txt.png. If there is none, the image is null and shows_tile says false.
        shown.window = QImage(report + ".png");
        return shown;
    }

    QString user_folder() const { return home.filePath("Obrázky/Kovrel"); }

    // Anchored at the line's start and closed by the tab, so that a label that merely mentions a
    // box is not counted.
    static QStringList boxes(const Shown& shown) { return shown.lines.filter(QRegularExpression("^box\t")); }

    testing_support::QtTempFolder home;
    int starts = 0;
};

TEST_F(DesktopStartTest, TheFirstStartMakesTheUserFolderAndShowsThePatternWithoutAnError)
{
    // Started without a file, the program has no depth map, which is why the convert button is
    // expected disabled below.
    const Shown shown = start_from_menu();
    ASSERT_EQ(shown.outcome.status, 0) << shown.outcome.output.toStdString();
    EXPECT_TRUE(shown.lines.contains("window\tKovrel")) << shown.lines.join('\n').toStdString();
    EXPECT_EQ(boxes(shown), QStringList());
    EXPECT_TRUE(shown.lines.contains("button\tKonvertuj\tdisabled"));
    for (const char* name : {"vzor.bmp", "torus.bmp"})
        EXPECT_EQ(contents(user_folder() + "/" + name), contents(installed(QString("share/kovrel/") + name))) << name;
    EXPECT_TRUE(shows_tile(shown.window, QImage(installed("share/kovrel/vzor.bmp"))));
}

TEST_F(DesktopStartTest, ASecondStartKeepsAndShowsThePatternTheUserPutThere)
{
    // This first start creates the user's folder, into which the test then puts its own pattern.
    ASSERT_EQ(start_from_menu().outcome.status, 0);
    const picture::Raster own_pattern = testing_support::dotted_pattern(60, 40, 91);
    // A view of own_pattern, which therefore has to stay alive until the last comparison.
    const QImage own = qt_view(own_pattern);
    testing_support::write_picture((user_folder() + "/vzor.bmp").toStdString(), own_pattern);
    // The file's bytes are kept, not just its pixels, so that even rewriting the same picture
    // would be noticed.
    const QByteArray own_file = contents(user_folder() + "/vzor.bmp");

    const Shown shown = start_from_menu();
    ASSERT_EQ(shown.outcome.status, 0) << shown.outcome.output.toStdString();
    EXPECT_EQ(boxes(shown), QStringList());
    EXPECT_EQ(contents(user_folder() + "/vzor.bmp"), own_file);
    EXPECT_TRUE(shows_tile(shown.window, own));
}

TEST_F(DesktopStartTest, OpenWithKovrelOpensTheFileAsTheDepthMap)
{
    // The folder has Czech letters and the file name a space, so the path must come through the
    // command line whole and rightly decoded to appear in the label.
    const QString depth_map = home.filePath("Stažené/torus kopie.bmp");
    // QFile::copy does not create folders, so this one has to be there before the copy.
    ASSERT_TRUE(QDir().mkpath(home.filePath("Stažené")));
    ASSERT_TRUE(QFile::copy(installed("share/kovrel/torus.bmp"), depth_map));
    const Shown shown = start_from_menu(depth_map);
    ASSERT_EQ(shown.outcome.status, 0) << shown.outcome.output.toStdString();
    EXPECT_EQ(boxes(shown), QStringList());
    EXPECT_TRUE(shown.lines.contains("label\t" + depth_map)) << shown.lines.join('\n').toStdString();
    EXPECT_TRUE(shown.lines.contains("button\tKonvertuj\tenabled"));
}

TEST_F(DesktopStartTest, AProgramAwayFromItsSamplesFindsThemInTheDataFolders)
{
    ASSERT_TRUE(QDir().mkpath(home.filePath("elsewhere")));
    const QString program = home.filePath("elsewhere/kovrel");
    // The copy keeps the file's permissions and so can be run. In its new place there is no
    // share/kovrel next to it.
    ASSERT_TRUE(QFile::copy(installed("bin/kovrel"), program));
    // The first data folder holds no samples, so the search has to go on to the second. The option
    // is passed here by hand because this start does not go through the desktop entry.
    const Shown shown = start(program, {"--desktop"}, home.path(), home.filePath("empty") + ":" + installed("share"));
    ASSERT_EQ(shown.outcome.status, 0) << shown.outcome.output.toStdString();
    EXPECT_EQ(boxes(shown), QStringList());
    EXPECT_EQ(contents(user_folder() + "/vzor.bmp"), contents(installed("share/kovrel/vzor.bmp")));
}

TEST_F(DesktopStartTest, FromATerminalThePatternStillComesFromTheWorkingFolder)
{
    // With no arguments and a working folder without vzor.bmp, the expected outcome is the error
    // box, and still an exit status of 0.
    const Shown shown = start(installed("bin/kovrel"), {}, home.filePath("empty"));
    ASSERT_EQ(shown.outcome.status, 0) << shown.outcome.output.toStdString();
    EXPECT_EQ(boxes(shown), QStringList({"box\tkovrel\tCannot open file vzor.bmp."}));
    // A start from the terminal must not create the folder in the user's pictures.
    EXPECT_FALSE(QFileInfo::exists(user_folder()));
}

} // namespace
