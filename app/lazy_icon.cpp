/*
 * Builds an icon from a folder of square size folders while putting off the decoding of each
 * picture until it is drawn. Making the engine turns the folders' names into a map from side to
 * file. Drawing and size questions then choose an entry through the same lookup, so the size
 * reported and the picture drawn come from one file. Decoded pictures are kept under the same side
 * for the next drawing.
 */
#include "app/lazy_icon.h"

#include <QDir>
#include <QFileInfo>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <vector>

namespace kovrel {

namespace {

class LazyIconEngine : public QIconEngine {
public:
    LazyIconEngine(const QString& folder, const QString& file_name)
    {
        // Only the folders' names are read here, no picture.
        const QDir dir(folder);
        for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QStringList sides = entry.split(u'x');
            bool wide = false;
            bool high = false;
            const int side = sides.size() == 2 ? sides[0].toInt(&wide) : 0;
            // "48x48" passes with side 48; "scalable", "48x32" and "0x0" are skipped. The order of
            // the tests matters: wide is true only when the name split into two parts, so sides[1]
            // is not touched otherwise.
            if (!wide || side <= 0 || sides[1].toInt(&high) != side || !high)
                continue;
            const QString file = dir.filePath(entry + u'/' + file_name);
            if (QFileInfo::exists(file))
                files_.emplace(side, file);
        }
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const auto file = file_for(size);
        if (file == files_.end())
            return {};
        // The entry is made before the file is read and stays even when decoding fails, so a
        // broken picture is tried once and afterwards gives an empty pixmap without touching the
        // disk.
        auto [read, fresh] = read_.try_emplace(file->first);
        if (fresh)
            read->second = QImage(file->second);
        if (read->second.isNull())
            return {};
        QPixmap picture = QPixmap::fromImage(read->second);
        // Pictures are only ever made smaller here: a 48 picture asked for at 22x22 is scaled to
        // 22x22, but asked for at 64x64 it stays 48x48.
        if (picture.width() > size.width() || picture.height() > size.height())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Normal)
            return picture;
        // Disabled or selected, as Qt's style shows an icon of one picture.
        return QIcon(picture).pixmap(picture.size(), mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const auto file = file_for(size);
        if (file == files_.end())
            return {};
        const QSize whole(file->first, file->first);
        // Worked out from the folder's name alone, so asking for a size decodes nothing; it relies
        // on each picture being as large as its folder says.
        return whole.width() > size.width() || whole.height() > size.height()
            ? whole.scaled(size, Qt::KeepAspectRatio)
            : whole;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units: 24x24 on a screen of ratio 2 asks for a 48x48
        // picture, which keeps it sharp.
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        if (!picture.isNull())
            painter->drawPixmap(rect, picture);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const auto& [side, file] : files_)
            sizes.append(QSize(side, side));
        return sizes;
    }

    bool isNull() override { return files_.empty(); }
    QString key() const override { return QStringLiteral("KovrelLazyIcon"); }
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }

private:
    // Used by clone alone; the copy takes over the pictures already decoded, and QImage shares
    // their pixels.
    LazyIconEngine(const LazyIconEngine&) = default;

    using Files = std::map<int, QString>;  // by side, smallest first

    Files::const_iterator file_for(const QSize& size) const
    {
        if (files_.empty())
            return files_.end();
        // With sides 16, 32 and 48, a request for 20x24 looks up 24 and gets 32; one for 64 finds
        // nothing and steps back to 48. That step needs a map that is not empty, hence the test
        // above.
        const auto large_enough = files_.lower_bound(std::max(size.width(), size.height()));
        return large_enough != files_.end() ? large_enough : std::prev(files_.end());
    }

    Files files_;
    std::map<int, QImage> read_;  // the sizes read so far
};

} // namespace

QIcon lazy_icon(const QString& folder, const QString& file_name)
{
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new LazyIconEngine(folder, file_name));
}

} // namespace kovrel
