#include "desk/internal/imagerules.h"

#include <QFileInfo>

namespace kv {

ThumbnailPlan planThumbnails(const QStringList& fileNames, const std::function<bool(const QString&)>& fileExists) {
    ThumbnailPlan plan;
    for (int i = 0; i < fileNames.size() && i < thumbnailCount; ++i) {
        const QString& name = fileNames[i];
        if (name.size() > 3 && fileExists(name))
            plan.names[size_t(i)] = name;
    }
    plan.moreThanShown = fileNames.size() > thumbnailCount;
    return plan;
}

QString pickedFileExtension(const QString& sourcePath) {
    // Only the file's own name counts: a dot in a folder name is no extension.
    const QString name = QFileInfo(sourcePath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0)
        return {};
    return name.mid(dot + 1, 4).trimmed();
}

bool validNewPictureName(const QString& name) {
    return name.size() > 2;
}

QStringList newPictureValues(const NewPictureRecord& r) {
    const QString e;
    return {QStringLiteral("0"), r.serverDate, r.cp, e, e, e, r.refRow, r.LNUM, r.UR, r.UL, r.LL, r.LR, e,
            r.fileName, e, e, e};
}

PictureKinds pictureKinds(const DeskImageRoot& root) {
    return {{root.jpg, root.jpgSize}, {root.png, root.pngSize}, {root.pdf, root.pdfSize}, {root.dcm, root.dcmSize}};
}

} // namespace kv
