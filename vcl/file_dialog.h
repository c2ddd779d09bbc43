// The common file dialogs: Qt's own file dialog (the same on every desktop),
// with one name filter, starting from the name last confirmed in it. There
// is no default extension, no overwrite prompt and no must-exist check: the
// program gets the name as typed and reports any failure itself.
#pragma once

#include "vcl/component.h"

#include <QString>

#include <string>

namespace vcl {

// The one filter a dialog has, as form descriptions write it,
// "Description|*.ext", as Qt's name filter "Description (*.ext)"; throws
// EFormError for anything else.
QString name_filter(const std::string& filter);

class TFileDialog : public TComponent {
public:
    // Filter and FileName.
    void SetProperty(const FormProperty& setting, const HandlerTable& handlers) override;

    // Shows the dialog over the owner's window; true when the user confirms
    // a name, which then is FileName, a full path.
    bool Execute();

    const std::string& FileName() const { return file_name_; }
    const std::string& Filter() const { return filter_; }

protected:
    enum class Purpose { open, save };
    TFileDialog(TComponent* owner, Purpose purpose);

private:
    Purpose purpose_;
    std::string filter_;
    std::string file_name_;
};

} // namespace vcl
