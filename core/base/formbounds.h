#pragma once

#include <QRect>

namespace kv {

// A window's place and size as its option and location-size files keep them.
struct FormBounds {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;

    QRect rect() const { return QRect(left, top, width, height); }
    static FormBounds of(const QRect& r) { return {r.top(), r.left(), r.height(), r.width()}; }
    bool operator==(const FormBounds&) const = default;
};

} // namespace kv
