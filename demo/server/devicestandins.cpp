/*
 * Builds fixed HTTP answers for two outside devices: deviceStandIn matches a request's method and
 * path to the card scan, the finger scan or the template insert, and returns nothing for any other
 * request so that the caller can answer it another way. The card answer is a compact JSON object
 * whose two image fields hold the Base64 of bitmaps that standInBitmap draws in memory.
 */
#include "demo/server/devicestandins.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kv::loopback {

namespace {

// Appends the lowest `bytes` bytes of value, least significant first, as the bitmap header needs;
// for example 54 with 4 bytes gives 0x36 0x00 0x00 0x00, and any higher bytes are dropped.
void putLittleEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray standInBitmap(int width, int height) {
    // Each pixel row is 3 bytes a pixel, rounded up to a multiple of 4: width 66 gives 198 → 200
    // with 2 bytes of padding, width 128 gives 384 with none, so 66×80 has 16000 bytes of pixels.
    const int row = (width * 3 + 3) / 4 * 4;
    const quint32 dataSize = quint32(row * height);
    QByteArray bmp("BM");
    // The 14-byte file header (signature, total size, reserved, pixel offset) is followed by the
    // 40-byte info header, so the pixels start at 54 and a 66×80 file is 16054 bytes.
    putLittleEndian(bmp, 54 + dataSize, 4);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 54, 4);
    putLittleEndian(bmp, 40, 4);
    putLittleEndian(bmp, quint32(width), 4);
    putLittleEndian(bmp, quint32(height), 4);
    putLittleEndian(bmp, 1, 2);
    putLittleEndian(bmp, 24, 2);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, dataSize, 4);
    putLittleEndian(bmp, 2835, 4);
    putLittleEndian(bmp, 2835, 4);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 0, 4);
    // Pixels go blue, green, red; with a positive height the format reads rows from the bottom up,
    // so y = 0 is the bottom row.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bmp.append(char(200));                   // blue
            // x*155/width stays under 155, so green runs from 100 to at most 254; for width 66 the
            // last column gets 100 + 152 = 252. Red likewise stays between 60 and 209.
            bmp.append(char(100 + x * 155 / width)); // green
            bmp.append(char(60 + y * 150 / height)); // red
        }
        // Pads the row to the rounded length computed above, which appends 0 to 3 zero bytes.
        bmp.append(QByteArray(row - width * 3, '\0'));
    }
    return bmp;
}

QByteArray standInCardAnswer(const QString& nationalCode) {
    QJsonObject card;
    // Base64 is plain ASCII, so reading it as Latin-1 carries it into the JSON string unchanged.
    card.insert(QStringLiteral("FaceImageData"), QString::fromLatin1(standInBitmap(66, 80).toBase64()));
    card.insert(QStringLiteral("ScannedImageData"), QString::fromLatin1(standInBitmap(128, 80).toBase64()));
    card.insert(QStringLiteral("FullName"), QStringLiteral("مریم احمدی"));
    card.insert(QStringLiteral("NameEx"), QStringLiteral("مریم"));
    card.insert(QStringLiteral("SurnameEx"), QStringLiteral("احمدی"));
    card.insert(QStringLiteral("FatherNameEx"), QStringLiteral("علی"));
    // Only the national number comes from the caller; every other field is the same in every
    // answer.
    card.insert(QStringLiteral("NationalNumber"), nationalCode);
    card.insert(QStringLiteral("DateOfBirthEx"), QStringLiteral("1370/04/12"));
    card.insert(QStringLiteral("DateOfExpiryEx"), QStringLiteral("1408/04/12"));
    return QJsonDocument(card).toJson(QJsonDocument::Compact);
}

// Paths are compared exactly and without the query, so a trailing slash or another letter case
// falls through to nothing.
std::optional<Reply> deviceStandIn(const Request& request) {
    if (request.method == QLatin1String("GET") && request.path == QLatin1String(cardScanPath))
        return Reply::raw(standInCardAnswer(QStringLiteral("0012345678")));
    if (request.method == QLatin1String("GET") && request.path == QLatin1String(fingerScanPath)) {
        QJsonObject answer;
        answer.insert(QStringLiteral("Template"), QStringLiteral("Rk1SACAyMAAAAAFiAAABPAFiAMUAxQEAAAAoQ4"));
        return Reply::raw(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    }
    if (request.method == QLatin1String("POST") &&
        request.path == QLatin1String(fingerInsertPath) + QLatin1String("/api/items")) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // A body that is not a JSON object, lacks "template", or has 10 or fewer characters after
        // trimming is refused with an empty 400; otherwise the answer is the fixed finger id under
        // "valor".
        if (body.value(QStringLiteral("template")).toString().trimmed().size() <= 10)
            return Reply::status(400);
        return Reply::raw(QByteArray("{\"valor\":") + QByteArray::number(standInFingerId) + "}");
    }
    return std::nullopt;
}

} // namespace kv::loopback
