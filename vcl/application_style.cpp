#include "vcl/application_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <functional>
#include <memory>
#include <utility>

namespace vcl {

namespace {

// An icon made by a function the first time anything about it is asked,
// then answering as that icon does.
class IconOnFirstUse : public QIconEngine {
public:
    explicit IconOnFirstUse(std::function<QIcon()> make) : made_(std::make_shared<Made>(std::move(make))) {}

    // The whole rectangle (QIcon::paint has fitted it to the picture
    // already), from the picture for its size in device pixels.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : qGuiApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // SIZE is in device pixels: the icon's own engine gets it back from
        // the size in layout pixels.
        return icon().pixmap(size / scale, scale, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("KovrelIconOnFirstUse"); }
    // Copies share the one icon, made once for all of them.
    QIconEngine* clone() const override { return new IconOnFirstUse(*this); }

private:
    struct Made {
        explicit Made(std::function<QIcon()> how) : make(std::move(how)) {}
        std::function<QIcon()> make;  // emptied once made
        QIcon icon;
    };

    const QIcon& icon()
    {
        if (made_->make) {
            made_->icon = made_->make();
            made_->make = nullptr;
        }
        return made_->icon;
    }

    std::shared_ptr<Made> made_;
};

} // namespace

QIcon ApplicationStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    if (which != SP_ToolBarHorizontalExtensionButton || option != nullptr)
        return QProxyStyle::standardIcon(which, option, widget);
    // The picture points the way the text runs at the time of asking; the
    // widget asking (a bar's button, which may go) adds nothing to it.
    QStyleOption direction;
    direction.direction = QGuiApplication::layoutDirection();
    // A style that has gone (the program's style replaced) leaves the icon
    // to the style in use.
    const QPointer<const ApplicationStyle> style(this);
    return QIcon(new IconOnFirstUse([style, which, direction] {
        return style ? style->QProxyStyle::standardIcon(which, &direction, nullptr)
                     : QApplication::style()->standardIcon(which, &direction, nullptr);
    }));
}

} // namespace vcl
