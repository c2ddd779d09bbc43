// TSaveDialog: the dialog for choosing a name to save under.
#pragma once

#include "vcl/file_dialog.h"

#include <string>

namespace vcl {

class TSaveDialog : public TFileDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TFileDialog(owner, Purpose::save) {}
    std::string ClassName() const override { return "TSaveDialog"; }

    // Whether a save may write file_name, which is what the program makes
    // of the confirmed name and which the dialog itself never sees: true
    // when nothing is there; for a file that is, Qt's own question asks
    // over the owner's window whether to replace it, and only Yes is true.
    // A folder of that name asks nothing: writing to it fails on its own.
    bool may_write(const std::string& file_name) const;
};

} // namespace vcl
