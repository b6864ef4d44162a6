#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace kv {

// One kind of picture file scanned in a folder: whether it is taken and the
// size a file must exceed (0 or less: no minimum).
struct PictureKind {
    bool enabled = true;
    qint64 minimumSize = 0;
};

// The four kinds, scanned in this order: jpg, png, pdf, dcm.
struct PictureKinds {
    PictureKind jpg;
    PictureKind png;
    PictureKind pdf;
    PictureKind dcm;
};

// The value the image archive checks to accept this client: the
// Image_Archive_Param3 key of the configuration file's section `config`,
// else the agreed default.
QString imageArchiveParam3();

// Uploads one picture file to the image archive (multipart: File_Name with
// the file, CP, MyFolder "MyPicture", Param3). Returns "file name saved to
// server  " once the archive has answered with a success status; a failed
// post raises HttpError, a file that cannot be read kv::Error.
QString Send_Image_To_Web_Service(const QString& address, const QString& filePath, const QString& cp,
                                  const QString& token, const QString& userCode);

// Posts the five form fields (id, cp, id_images, token, lucp) and reads the
// answer as a Base64 picture (line breaks allowed). Raises HttpError when the
// post fails and kv::Error when the answer is not a picture.
QImage fetchImageFromWebService(const QString& address, const QString& id, const QString& cp,
                                const QString& idImages, const QString& token, const QString& userCode);

// Fetches the picture and saves it to the target file (replacing it). False
// when the post fails (logged) or the answer is not a picture (shown).
bool download_Image_From_Web_Service(const QString& address, const QString& id, const QString& cp,
                                     const QString& idImages, const QString& token, const QString& userCode,
                                     const QString& targetPath);

// The picture files of a folder that pass the kinds' switches and minimum
// sizes, by name in the order found; every step is written to the log.
QStringList scanPictureFiles(const QString& folder, const PictureKinds& kinds);

// Copies into the destination the picture files of the source that it lacks;
// never replaces a file. Returns the number copied.
int Copy_All_Not_Exists_File(const QString& source, const QString& destination, const PictureKinds& kinds);

// Sends the names of the folder's picture files to the server (operation
// 2827) for the person and reception row the desk holds; returns its s_result.
int Insert_File_Name_Of_MyImage_Path_To_DB_If_Not_Exists(const QString& folder, const PictureKinds& kinds,
                                                         const QString& cp, const QString& refRow);

// Uploads one file to the second image server with an operation number and
// its parameter text; returns the answer text. A failed post raises HttpError.
QString Upload_File_To_Cloud(const QString& address, const QString& filePath, const QString& api,
                             const QString& sp_param, const QString& token, const QString& userCode);

// A file name that came from a server may only name a file inside a folder:
// no folder separators, no "..", no drive, nothing empty.
bool isPlainFileName(const QString& name);
// folder + "/" + name, or "" when the name is not a plain file name.
QString childFilePath(const QString& folder, const QString& name);

} // namespace kv
