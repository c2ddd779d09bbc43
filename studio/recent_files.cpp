/*
 * Keeps a short list of what was opened, the latest first, and turns it into a value to store and
 * back. The constructor and add() both hold the list to its rules, no entry without files, no
 * copies and at most recent_entry_count, and from_stored() leaves that to the constructor.
 */
#include "studio/recent_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <string>

namespace kovrel::studio {

RecentFiles::RecentFiles(const QList<RecentEntry>& entries)
{
    for (const RecentEntry& entry : entries) {
        // Of equal entries the first stays, which is the latest; one empty name leaves out its
        // whole entry.
        if (!entry.isEmpty() && !entry.contains(QByteArray()) && !entries_.contains(entry)
            && entries_.size() < recent_entry_count)
            entries_.append(entry);
    }
}

void RecentFiles::add(const QList<QByteArray>& files)
{
    if (files.isEmpty())
        return;
    RecentEntry entry;
    for (const QByteArray& file : files)
        entry.append(absolute_name(file));
    // Taken out before it goes in first, so that reopening moves an entry up. The same frames in
    // another order are another entry.
    entries_.removeAll(entry);
    entries_.prepend(entry);
    while (entries_.size() > recent_entry_count)
        entries_.removeLast();
}

QVariantList RecentFiles::stored() const
{
    QVariantList values;
    for (const RecentEntry& entry : entries_) {
        if (entry.size() == 1) {
            values.append(entry.front());
            continue;
        }
        QVariantList frames;
        for (const QByteArray& frame : entry)
            frames.append(frame);
        // Wrapped in a QVariant, because append() given the bare list would add the frames one by
        // one, as single files.
        values.append(QVariant(frames));
    }
    return values;
}

RecentFiles RecentFiles::from_stored(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QList<RecentEntry> entries;
    for (const QVariant& item : value.toList()) {
        RecentEntry entry;
        if (item.typeId() == QMetaType::QByteArray) {
            entry.append(item.toByteArray());
        } else if (item.typeId() == QMetaType::QVariantList) {
            for (const QVariant& frame : item.toList()) {
                if (frame.typeId() != QMetaType::QByteArray) {
                    // One frame of another type drops the whole sequence rather than shortening
                    // it.
                    entry.clear();
                    break;
                }
                entry.append(frame.toByteArray());
            }
        }
        entries.append(entry);  // an empty one is left out
    }
    return RecentFiles(entries);
}

QByteArray absolute_name(const QByteArray& file)
{
    // As bytes end to end: the name never passes through text.
    std::error_code unknown;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(file.toStdString()), unknown);
    if (unknown)
        return file;
    // Worked out from the name alone, so links are not followed: "a/../b.bmp" in /maps gives
    // "/maps/b.bmp".
    return QByteArray::fromStdString(absolute.lexically_normal().string());
}

QString recent_entry_label(const RecentEntry& entry)
{
    if (entry.isEmpty())
        return {};
    const QString first = QFile::decodeName(entry.front());
    if (entry.size() == 1)
        return first;
    return QCoreApplication::translate("kovrel::studio::RecentFiles", "%1 … %2, %3 frames")
        .arg(first, QFileInfo(QFile::decodeName(entry.back())).fileName())
        .arg(entry.size());
}

} // namespace kovrel::studio
