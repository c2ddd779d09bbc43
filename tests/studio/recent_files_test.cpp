// File ▸ Open Recent's entries: a sequence as one, absolute names, the
// latest first, no more than kept, and read back as QSettings keeps them.
#include "studio/recent_files.h"

#include "qt_temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

namespace {

using kovrel::studio::RecentEntry;
using kovrel::studio::RecentFiles;
using testing_support::QtTempFolder;

TEST(RecentFiles, ASequenceIsOneEntryOfAbsoluteNames)
{
    const QString before = QDir::currentPath();
    QtTempFolder folder;
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QByteArray here = QFile::encodeName(QDir::currentPath());
    RecentFiles recent;
    recent.add({"torus.bmp"});
    recent.add({"maps/0001.png", "maps/./0002.png", "maps/0003.png"});
    recent.add({"/elsewhere/../other.png"});
    const QList<RecentEntry> expected{
        {"/other.png"},
        {here + "/maps/0001.png", here + "/maps/0002.png", here + "/maps/0003.png"},
        {here + "/torus.bmp"},
    };
    EXPECT_EQ(recent.entries(), expected);
    // Opened again: moved up, not repeated.
    recent.add({here + "/torus.bmp"});
    EXPECT_EQ(recent.entries().front(), RecentEntry{here + "/torus.bmp"});
    EXPECT_EQ(recent.entries().size(), 3);
    // Only so many are kept, the oldest going first.
    for (int i = 0; i < 10; ++i)
        recent.add({QByteArray("/maps/") + QByteArray::number(i) + ".png"});
    EXPECT_EQ(recent.entries().size(), kovrel::studio::recent_entry_count);
    EXPECT_EQ(recent.entries().front(), RecentEntry{"/maps/9.png"});
    EXPECT_EQ(recent.entries().back(), RecentEntry{"/maps/2.png"});
    QDir::setCurrent(before);
}

TEST(RecentFiles, AreKeptAndReadBackWithWhatMakesNoSenseLeftOut)
{
    QtTempFolder folder;
    RecentFiles recent;
    recent.add({"/a.bmp"});
    recent.add({"/f/1.png", "/f/2.png"});
    recent.add({"/n\xe9zev.bmp"});  // not UTF-8: kept as bytes
    {
        QSettings settings(folder.path() + "/kept.conf", QSettings::IniFormat);
        settings.setValue("recentFiles", recent.stored());
    }
    QSettings settings(folder.path() + "/kept.conf", QSettings::IniFormat);
    EXPECT_EQ(RecentFiles::from_stored(settings.value("recentFiles")), recent);

    // Kept the earlier way, one file each; and values that are no names.
    const QVariantList mixed{QByteArray("/old.bmp"), QString("text"), QVariantList{QByteArray("/s/1.png"), 3},
                             QVariantList{}, QByteArray(), QByteArray("/old.bmp"),
                             QVariantList{QByteArray("/s/1.png"), QByteArray("/s/2.png")}};
    const QList<RecentEntry> expected{{"/old.bmp"}, {"/s/1.png", "/s/2.png"}};
    EXPECT_EQ(RecentFiles::from_stored(mixed).entries(), expected);
    EXPECT_TRUE(RecentFiles::from_stored(QString("/a.bmp")).empty());
}

TEST(RecentFiles, TheMenuNamesASequenceByItsEnds)
{
    EXPECT_EQ(kovrel::studio::recent_entry_label({"/maps/torus.bmp"}), "/maps/torus.bmp");
    EXPECT_EQ(kovrel::studio::recent_entry_label({"/maps/0001.png", "/maps/0002.png", "/maps/0240.png"}),
              "/maps/0001.png … 0240.png, 3 frames");
}

} // namespace
