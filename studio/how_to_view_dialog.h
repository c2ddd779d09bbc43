// Help ▸ How to View: a short page on seeing the scene in a stereogram,
// wall-eyed and cross-eyed, with the convergence dots, and from how far.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace kovrel::studio {

class HowToViewDialog : public QDialog {
    Q_OBJECT
public:
    explicit HowToViewDialog(QWidget* parent = nullptr);

    // The page, in the window's language.
    static QString page();

private:
    QTextBrowser* text_ = nullptr;
};

} // namespace kovrel::studio
