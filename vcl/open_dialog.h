// TOpenDialog: the dialog for choosing a file to open.
#pragma once

#include "vcl/file_dialog.h"

namespace vcl {

class TOpenDialog : public TFileDialog {
public:
    explicit TOpenDialog(TComponent* owner) : TFileDialog(owner, Purpose::open) {}
    std::string ClassName() const override { return "TOpenDialog"; }
};

} // namespace vcl
