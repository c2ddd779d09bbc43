// A Qt generic plugin that ends the program that loads it as soon as one of
// its windows is shown on the screen (exposed), so that a whole start, from
// exec to the mapped window, can be timed from outside
// (QT_QPA_GENERIC_PLUGINS=kovrelendonmap, window_start_bench.sh).
#include <QEvent>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QWindow>

#include <unistd.h>

namespace {

class EndOnMap : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            const auto* window = qobject_cast<QWindow*>(watched);
            if (window != nullptr && window->isExposed())
                ::_exit(0);  // nothing after the map is timed
        }
        return false;
    }
};

} // namespace

class EndOnMapPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "end_on_map.json")

public:
    QObject* create(const QString& key, const QString&) override
    {
        if (key.compare(QLatin1String("kovrelendonmap"), Qt::CaseInsensitive) != 0)
            return nullptr;
        auto* filter = new EndOnMap;
        QGuiApplication::instance()->installEventFilter(filter);
        return filter;
    }
};

#include "end_on_map.moc"
