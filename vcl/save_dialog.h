// TSaveDialog: the dialog for choosing a name to save under.
#pragma once

#include "vcl/file_dialog.h"

namespace vcl {

class TSaveDialog : public TFileDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TFileDialog(owner, Purpose::save) {}
    std::string ClassName() const override { return "TSaveDialog"; }
};

} // namespace vcl
