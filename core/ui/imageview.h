#pragma once

#include <QString>

class QLabel;

namespace kv {

// Fetches the picture and shows it in the images window's picture `Img`.
// An answer that is not a picture is shown to the user as an error; false then.
bool Show_Image_From_Web_Service(const QString& address, const QString& id, const QString& cp,
                                 const QString& idImages, const QString& token, const QString& userCode,
                                 QLabel* Img);

} // namespace kv
