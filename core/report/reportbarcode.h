#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace kv {

// The bar and space widths, in modules, of a Code 128 symbol for the text:
// start code, data, check symbol and stop code, bars at even places. Code set
// C packs runs of digits; "A", "B" or "C" forces that code set. Empty when the
// text holds a character the code set cannot carry.
QList<int> code128Widths(const QString& text, QChar codeSet = QChar());

// The dark modules of a QR symbol (byte mode, the error correction level
// "L", "M", "Q" or "H"), as a square of `size` by `size` flags row by row;
// empty when the text does not fit a symbol.
QList<bool> qrModules(const QString& text, const QString& level, int& size);

// The bars of a barcode in a box of the given size, from its top-left corner.
QList<QRectF> code128Bars(const QList<int>& widths, double width, double height);
QList<QRectF> qrBars(const QList<bool>& modules, int size, double side);

} // namespace kv
