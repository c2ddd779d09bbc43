// The studio's exports: the dialogs that name them, the question before a
// file is replaced, the picture written as the converter writes it, and the
// animation made on worker threads behind a progress window with its Cancel.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace kovrel::studio {

class StudioSession;
struct Recipe;

class ExportDialogs : public QObject {
    Q_OBJECT
public:
    // Dialogs over `window`, of the session's picture and frames.
    ExportDialogs(QWidget* window, StudioSession& session);

    // The folder the dialogs open in, and the one last exported to.
    QString folder() const { return folder_; }
    void set_folder(const QString& folder) { folder_ = folder; }

    void choose_export();
    void choose_animation_export();
    // Writes the preview's picture, PNG or BMP by the name's extension; when
    // the picture is still being made, once it is done. True when it was
    // written or will be.
    bool export_to(const QByteArray& file);
    // Writes the animation of the frames, GIF, WebP or a video by the name's
    // extension, with a progress window; when the frames' size is not known
    // yet, once a picture is shown.
    void export_animation_to(const QByteArray& file);

    // The session's latest picture was shown: the exports waiting for it go on.
    void picture_shown();
    // The session's latest picture failed: the exports waiting for it are forgotten.
    void picture_failed();

signals:
    // What the status bar should say.
    void said(const QString& text);
    // After an animation's export ended, written or not.
    void animation_export_ended();

private:
    // The frames an animation of the recipe has: the turntable's for a model.
    int animation_frames(const Recipe& recipe) const;
    void write_export(const QByteArray& file);
    // The name a dialog offers: the first depth map's, with the extension.
    QString suggested(const QString& extension) const;
    // Whether the file may be written: asked when one of the name is there.
    bool may_replace(const QByteArray& file);

    QWidget* window_;
    StudioSession& session_;
    QString folder_;
    std::optional<QByteArray> pending_export_;
    std::optional<QByteArray> pending_animation_export_;  // waiting for the frames' size
};

} // namespace kovrel::studio
