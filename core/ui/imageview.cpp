/*
 * Fetches one picture from the image service and puts it in the given label. An HttpError is
 * passed on to the caller; any other Error is shown to the user and gives false.
 */
#include "core/ui/imageview.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/net/httpclient.h"
#include "core/session/imageserver.h"

#include <QLabel>
#include <QPixmap>

namespace kv {

bool Show_Image_From_Web_Service(const QString& address, const QString& id, const QString& cp,
                                 const QString& idImages, const QString& token, const QString& userCode,
                                 QLabel* Img) {
    QImage image;
    try {
        image = fetchImageFromWebService(address, id, cp, idImages, token, userCode);
    } catch (const HttpError&) {
        throw;
    } catch (const Error& e) {
        interaction().showError(e.message());
        return false;
    }
    // A null label still returns true, since the fetch alone succeeded.
    if (Img) {
        Img->setPixmap(QPixmap::fromImage(image));
        Img->setVisible(true);
    }
    return true;
}

} // namespace kv
