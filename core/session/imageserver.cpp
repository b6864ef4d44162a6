/*
 * Exchanges pictures with the image archive over HTTP and scans local folders for picture files.
 * Uploads build multipart forms from a file read whole and its extension-based MIME type; the
 * archive upload also adds the Param3 value. Downloads post a five-line form and decode a Base64
 * answer, accepting the bytes only if QImage can load them. Folder scans walk the four kinds in a
 * fixed order. Their results feed both the copying of missing files and the name list sent to the
 * server. Log lines mask the token and Param3.
 */
#include "core/session/imageserver.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/net/gateway.h"
#include "core/net/httpclient.h"
#include "core/session/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>

namespace kv {

namespace {

// Agreed with the image archive; an installation may set another in its configuration file.
const QString defaultParam3 = QStringLiteral("482913");

// Pairs an extension with its settings so the loops can treat the four fields of PictureKinds
// alike.
struct NamedKind {
    QString name;
    PictureKind kind;
};

// The order here decides the order of every scan: all jpg matches come first, then png, pdf and
// dcm.
QList<NamedKind> orderedKinds(const PictureKinds& kinds) {
    return {{QStringLiteral("jpg"), kinds.jpg},
            {QStringLiteral("png"), kinds.png},
            {QStringLiteral("pdf"), kinds.pdf},
            {QStringLiteral("dcm"), kinds.dcm}};
}

void logKinds(const PictureKinds& kinds) {
    for (const NamedKind& k : orderedKinds(kinds)) {
        // A disabled kind is logged with a "no  " prefix, for example "no  pdf".
        Write_Prog_Log(k.kind.enabled ? k.name : QStringLiteral("no  ") + k.name);
        Write_Prog_Log(QLatin1Char(' ') + k.name + QStringLiteral(" size more then = ") +
                       QString::number(k.kind.minimumSize));
    }
}

// Each entry is a "name=value" line, in the fixed order id, cp, id_images, token, lucp.
QStringList imageFormLines(const QString& id, const QString& cp, const QString& idImages,
                           const QString& token, const QString& userCode) {
    return {QStringLiteral("id=") + id, QStringLiteral("cp=") + cp, QStringLiteral("id_images=") + idImages,
            QStringLiteral("token=") + token, QStringLiteral("lucp=") + userCode};
}

// The form lines as the log may hold them: never the token.
void logFormLines(const QStringList& lines) {
    // Only a line beginning with "token=" is masked; lucp and the others are logged as they are.
    for (const QString& line : lines)
        Write_Prog_Log(line.startsWith(QLatin1String("token=")) ? QStringLiteral("token=***") : line);
}

// The answer's Base64 text, line breaks removed, as a picture's bytes; raises kv::Error when it is none.
QByteArray pictureBytes(const QByteArray& answer, QImage* image) {
    // CRLF pairs go first, then any lone CR or LF, so every line-break style disappears. Trimming
    // then removes surrounding whitespace, which strict decoding would reject.
    QByteArray text = answer;
    text.replace("\r\n", "");
    text.replace('\r', "");
    text.replace('\n', "");
    text = text.trimmed();
    // With AbortOnBase64DecodingErrors, any character outside Base64 fails the whole decode
    // instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    QImage picture;
    if (!decoded || decoded.decoded.isEmpty() || !picture.loadFromData(decoded.decoded))
        throw Error(QStringLiteral("The image server did not send a picture."));
    // image may be null; the bytes are still loaded into a QImage to check that they form a
    // picture.
    if (image)
        *image = picture;
    // Returns the decoded bytes themselves rather than a re-encoded image, so a saved file holds
    // exactly what the server sent.
    return decoded.decoded;
}

QString mimeTypeOf(const QString& path) {
    // Only the extension is consulted, not the file's content; an empty type name falls back to
    // octet-stream.
    const QString name = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    return name.isEmpty() ? QStringLiteral("application/octet-stream") : name;
}

// Called while the form parts are built, so an unreadable file raises before any request is sent.
QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

} // namespace

// A missing configuration path or file, or a blank key, gives the default. Otherwise the value is
// trimmed, so " 123 " becomes "123".
QString imageArchiveParam3() {
    const QString file = clientConfig().configFilePath;
    if (file.isEmpty() || !QFileInfo::exists(file))
        return defaultParam3;
    const QString value =
        IniFile(file).readString(QStringLiteral("config"), QStringLiteral("Image_Archive_Param3"));
    return value.trimmed().isEmpty() ? defaultParam3 : value.trimmed();
}

QString Send_Image_To_Web_Service(const QString& address, const QString& filePath, const QString& cp,
                                  const QString& /*token*/, const QString& /*userCode*/) {
    QString result;
    const QString fileName = QFileInfo(filePath).fileName();
    // Each part is name, data, file name, content type; an empty file name and type make the part
    // a plain field.
    const QList<HttpClient::FormPart> parts = {
        {QStringLiteral("File_Name"), readWholeFile(filePath), fileName, mimeTypeOf(filePath).toUtf8()},
        {QStringLiteral("CP"), cp.toUtf8(), QString(), QByteArray()},
        {QStringLiteral("MyFolder"), QByteArrayLiteral("MyPicture"), QString(), QByteArray()},
        {QStringLiteral("Param3"), imageArchiveParam3().toUtf8(), QString(), QByteArray()}};
    Write_Prog_Log(QStringLiteral(" ارسال تصویر ") + address + QStringLiteral("  ") + filePath);
    Write_Prog_Log(address + QStringLiteral("    ") +
                   QStringLiteral("File_Name=%1; CP=%2; MyFolder=MyPicture; Param3=***").arg(fileName, cp));
    // Any status outside 200–299, such as 404 or 500, becomes an HttpError carrying that status.
    const HttpClient::Reply reply = HttpClient::postMultipart(address, parts);
    // Only an answer with a success status counts as stored.
    if (reply.status < 200 || reply.status > 299)
        throw HttpError(QStringLiteral("The image archive answered HTTP %1; the picture was not stored.")
                            .arg(reply.status),
                        reply.status);
    result = QStringLiteral("file name saved to server  ");
    return result;
}

QImage fetchImageFromWebService(const QString& address, const QString& id, const QString& cp,
                                const QString& idImages, const QString& token, const QString& userCode) {
    const QStringList lines = imageFormLines(id, cp, idImages, token, userCode);
    Write_Prog_Log(QStringLiteral("Please DecodeStream iamge with base64"));
    Write_Prog_Log(QStringLiteral("Show_Image_From_Web_Service   ") + address);
    logFormLines(lines);
    const QByteArray answer = HttpClient::postForm(address, lines);
    QImage image;
    // The returned bytes are not needed here; the call fills image and raises kv::Error for a
    // non-picture, which propagates to the caller.
    pictureBytes(answer, &image);
    return image;
}

bool download_Image_From_Web_Service(const QString& address, const QString& id, const QString& cp,
                                     const QString& idImages, const QString& token, const QString& userCode,
                                     const QString& targetPath) {
    const QStringList lines = imageFormLines(id, cp, idImages, token, userCode);
    Write_Prog_Log(QStringLiteral("Please DecodeStream iamge with base64 Time-consuming!! remove decode "));
    Write_Prog_Log(QStringLiteral("download_Image_From_Web_Service   ") + address);
    logFormLines(lines);
    QByteArray answer;
    // Only HttpError is caught here: it is logged and becomes false.
    try {
        answer = HttpClient::postForm(address, lines);
    } catch (const HttpError&) {
        Write_Prog_Log(QStringLiteral("no FileExists on server Exit "));
        return false;
    }
    QByteArray bytes;
    // A non-picture answer is shown to the user through the interaction seam, not thrown.
    try {
        bytes = pictureBytes(answer, nullptr);
    } catch (const Error& e) {
        interaction().showError(e.message());
        return false;
    }
    // QSaveFile writes to a temporary file and renames it on commit. A short write or a failed
    // commit therefore leaves any existing target untouched.
    QSaveFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        interaction().showError(QStringLiteral("Cannot write %1: %2").arg(targetPath, file.errorString()));
        return false;
    }
    return QFileInfo::exists(targetPath);
}

// For each enabled kind, lists the files matching "*.<ext>" and keeps those whose size passes the
// kind's minimum. Names come without the folder.
QStringList scanPictureFiles(const QString& folder, const PictureKinds& kinds) {
    QStringList taken;
    const QDir dir(folder);
    for (const NamedKind& k : orderedKinds(kinds)) {
        // The pattern is logged even for a disabled kind, which is then skipped.
        const QString pattern = QStringLiteral("*.") + k.name;
        Write_Prog_Log(pattern);
        if (!k.kind.enabled)
            continue;
        // Name patterns match without regard to letter case, as the clinics' imaging folders expect.
        const QFileInfoList entries = dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System,
                                                        QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            // The size must be strictly greater: with a minimum of 1000, a 1000-byte file is
            // dropped and a 1001-byte file is kept.
            if (k.kind.minimumSize > 0) {
                const QString path = folder + QLatin1Char('/') + entry.fileName();
                const qint64 size = File_Size(path);
                Write_Prog_Log(path);
                Write_Prog_Log(QStringLiteral("Size = ") + QString::number(size));
                if (size > k.kind.minimumSize)
                    taken.append(entry.fileName());
                else
                    Write_Prog_Log(QStringLiteral(":( NOK small size"));
            } else {
                // With no minimum, every match is taken without its size being read.
                taken.append(entry.fileName());
            }
            Write_Prog_Log(QString());
        }
    }
    return taken;
}

// When either path is not a directory, nothing is copied and 0 is returned, after the header lines
// are still logged.
int Copy_All_Not_Exists_File(const QString& source, const QString& destination, const PictureKinds& kinds) {
    Write_Prog_Log(QStringLiteral(" کپی از یک مبدا دیگر به مقصد کونزو اصلی "));
    Write_Prog_Log(QStringLiteral("Copy_All_Not_Exists_File"));
    Write_Prog_Log(QStringLiteral("From : ") + source);
    Write_Prog_Log(QStringLiteral("To : ") + destination);
    Write_Prog_Log(QStringLiteral("File Format   "));
    logKinds(kinds);
    int count = 0;
    if (QFileInfo(source).isDir() && QFileInfo(destination).isDir()) {
        for (const QString& name : scanPictureFiles(source, kinds)) {
            const QString target = destination + QLatin1Char('/') + name;
            // A target that already exists is skipped. The count rises only when copyFileNoReplace
            // reports success.
            if (QFileInfo::exists(target))
                continue;
            if (copyFileNoReplace(source + QLatin1Char('/') + name, target))
                ++count;
        }
    }
    Write_Prog_Log(QStringLiteral("Copy Count : ") + QString::number(count));
    return count;
}

// A folder that does not exist gives an empty name list. The server operation is still called,
// with an empty string.
int Insert_File_Name_Of_MyImage_Path_To_DB_If_Not_Exists(const QString& folder, const PictureKinds& kinds,
                                                         const QString& cp, const QString& refRow) {
    Write_Prog_Log(QStringLiteral("  "));
    Write_Prog_Log(QStringLiteral("  ثبت اسم فایلها در دیتا بیس در صورت عدم وجود  "));
    Write_Prog_Log(QStringLiteral(" روش جدید 1402 "));
    Write_Prog_Log(QStringLiteral("Insert_File_Name_Of_MyImage_Path_To_DB_If_Not_Exists"));
    Write_Prog_Log(QStringLiteral("From : ") + folder);
    Write_Prog_Log(QStringLiteral("File Format   "));
    logKinds(kinds);
    QStringList names;
    if (QFileInfo(folder).isDir())
        names = scanPictureFiles(folder, kinds);
    // Names are joined by commas, for example "a.jpg,b.png".
    const QString joined = names.join(QLatin1Char(','));
    Write_Prog_Log(QStringLiteral(" "));
    Write_Prog_Log(QStringLiteral("big_str_all_MyImage_Path_filenames"));
    Write_Prog_Log(joined);
    Write_Prog_Log(QStringLiteral(" "));
    const LoginSession& session = Login_Session();
    // The five values are cp, refRow, two blanks and the joined names, sent with the session's
    // token and user code.
    const int result =
        Server_Exec_Operation(2827, session.withPrefix({cp, refRow, QString(), QString(), joined}),
                              session.sessionToken, session.userCodeText);
    Write_Prog_Log(QStringLiteral(" تعداد فایلهای که ثبت شدن "));
    // The log shows the result minus one, so a result of 4 logs insert_count=3; the caller gets
    // the unchanged result.
    Write_Prog_Log(QStringLiteral("insert_count=") + QString::number(result - 1));
    Write_Prog_Log(QStringLiteral("  "));
    return result;
}

// The File_Name field carries filePath exactly as given, while the File_Data part names only the
// base file name. The answer body is returned as UTF-8 text.
QString Upload_File_To_Cloud(const QString& address, const QString& filePath, const QString& api,
                             const QString& sp_param, const QString& token, const QString& userCode) {
    QString result;
    const QList<HttpClient::FormPart> parts = {
        {QStringLiteral("File_Data"), readWholeFile(filePath), QFileInfo(filePath).fileName(),
         mimeTypeOf(filePath).toUtf8()},
        {QStringLiteral("API"), api.toUtf8(), QString(), QByteArray()},
        {QStringLiteral("File_Name"), filePath.toUtf8(), QString(), QByteArray()},
        {QStringLiteral("Sp_params"), sp_param.toUtf8(), QString(), QByteArray()},
        {QStringLiteral("Login_User_Token"), token.toUtf8(), QString(), QByteArray()},
        {QStringLiteral("Login_User_cp"), userCode.toUtf8(), QString(), QByteArray()}};
    result = QString::fromUtf8(HttpClient::postMultipart(address, parts).body);
    return result;
}

// Rejects blank names, any "..", even inside a name such as "a..b", either slash, colons and
// control characters below 0x20. "scan1.jpg" passes; "sub/a.jpg" and "C:x" fail.
bool isPlainFileName(const QString& name) {
    if (name.trimmed().isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return true;
}

// Only the name is checked, not the folder; an empty result tells the caller the name was refused.
QString childFilePath(const QString& folder, const QString& name) {
    if (!isPlainFileName(name))
        return QString();
    return folder + QLatin1Char('/') + name;
}

} // namespace kv
