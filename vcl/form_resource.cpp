/*
 * Returns the bytes of a compiled-in resource unchanged, line ends included, and raises a missing
 * one as EFormError.
 */
#include "vcl/form_resource.h"

#include "vcl/form_error.h"

#include <QFile>

namespace vcl {

std::string read_form_resource(const std::string& path)
{
    QFile resource(QString::fromStdString(path));
    if (!resource.open(QIODevice::ReadOnly))
        throw EFormError("no form description " + path + " in the program");
    return resource.readAll().toStdString();
}

} // namespace vcl
