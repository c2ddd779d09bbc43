// The tests' temporary folder with its names as Qt takes them, for tests
// written against Qt's file classes. Header only: the support library itself
// needs no Qt.
#pragma once

#include "temp_folder.h"

#include <QFile>
#include <QString>

namespace testing_support {

class QtTempFolder {
public:
    bool isValid() const { return true; }  // a folder that cannot be made throws instead
    QString path() const { return QFile::decodeName(QByteArray::fromStdString(folder_.path().string())); }
    QString filePath(const QString& name) const { return path() + '/' + name; }
    const TempFolder& folder() const { return folder_; }

private:
    TempFolder folder_;
};

} // namespace testing_support
