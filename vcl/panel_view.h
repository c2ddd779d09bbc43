// The widget of a panel: its colour, an outer and an inner bevel of one
// pixel each, and a caption centred in it when there is one.
#pragma once

#include <QWidget>

namespace vcl {

class PanelView : public QWidget {
public:
    enum class Bevel { none, lowered, raised };

    PanelView();

    void set_bevels(Bevel outer, Bevel inner);
    Bevel outer_bevel() const { return outer_; }
    Bevel inner_bevel() const { return inner_; }
    void set_caption(const QString& caption);
    const QString& caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel outer_ = Bevel::raised;
    Bevel inner_ = Bevel::none;
    QString caption_;
};

} // namespace vcl
