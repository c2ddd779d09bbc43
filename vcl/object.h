// The root of the class library's objects: what an event handler receives as
// its sender.
#pragma once

namespace vcl {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

} // namespace vcl
