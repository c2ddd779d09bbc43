// File ▸ Open Recent: the depth maps opened lately, the latest first. The
// frames of a sequence opened together are one entry, names are kept
// absolute so that they open from any working folder, and only files that
// opened are added (the window adds them once their picture is shown).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace kovrel::studio {

// One entry: a depth map, or the frames of a sequence in their order.
using RecentEntry = QList<QByteArray>;

inline constexpr int recent_entry_count = 8;

class RecentFiles {
public:
    RecentFiles() = default;
    // The entries as they were kept, the latest first; empty ones, copies and
    // those past the count left out.
    explicit RecentFiles(const QList<RecentEntry>& entries);

    // Puts the files opened together first, as one entry of absolute names;
    // the same entry further down goes, and the oldest past the count.
    void add(const QList<QByteArray>& files);
    const QList<RecentEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.isEmpty(); }

    // As QSettings keeps them: a single file as its bytes, a sequence as a
    // list of them. Reading takes what a value holds of that and skips the
    // rest, a list of single files as earlier versions kept it included.
    QVariantList stored() const;
    static RecentFiles from_stored(const QVariant& value);

    friend bool operator==(const RecentFiles&, const RecentFiles&) = default;

private:
    QList<RecentEntry> entries_;
};

// The name's bytes made absolute against the working folder, "." and ".."
// taken out as written.
QByteArray absolute_name(const QByteArray& file);

// How the menu shows an entry: "/maps/torus.bmp", or for a sequence its
// first and last frames and how many there are.
QString recent_entry_label(const RecentEntry& entry);

} // namespace kovrel::studio
