/*
 * Builds the smallest xlsx package that holds one worksheet, and reads single members back out of
 * such a file, using libzip. The root relationships point to xl/workbook.xml, whose relationships
 * send its one sheet to xl/worksheets/sheet1.xml, the member a test supplies.
 * writeWorkbookWithSheet writes all four members at once, and worksheetXml wraps a test's rows
 * into that sheet's document.
 */
#include "tests/support/workbookzip.h"

#include <QFile>
#include <QList>
#include <QPair>

#include <zip.h>

namespace kv::test {

namespace {

const QByteArray rootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

// The sheet's r:id "rId1" must match the Id in workbookRels, or the sheet resolves to no part.
const QByteArray workbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

const QByteArray workbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";

} // namespace

// sheetData is inserted as given, so the caller passes ready-made row elements with any escaping
// already done.
QByteArray worksheetXml(const QByteArray& sheetData) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           sheetData + "</sheetData></worksheet>";
}

bool writeWorkbookWithSheet(const QString& path, const QByteArray& sheetXml) {
    int error = 0;
    // ZIP_TRUNCATE drops whatever an existing file at path held, so the result has exactly these
    // four members.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    const QList<QPair<const char*, const QByteArray*>> parts = {{"_rels/.rels", &rootRels},
                                                                {"xl/workbook.xml", &workbook},
                                                                {"xl/_rels/workbook.xml.rels", &workbookRels},
                                                                {"xl/worksheets/sheet1.xml", &sheetXml}};
    for (const auto& [name, data] : parts) {
        // libzip reads the buffers when the archive is closed; they outlive it here.
        zip_source_t* source = zip_source_buffer(archive, data->constData(), zip_uint64_t(data->size()), 0);
        // A source the archive did not take is still the caller's to free; discarding the archive
        // writes nothing to path.
        if (!source || zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // libzip writes the archive only on close, so a failed write shows up here.
    return zip_close(archive) == 0;
}

// An empty result covers a missing archive, a missing member, an unknown size and a short read,
// and also a member that is empty.
QByteArray readWorkbookPart(const QString& path, const QString& name) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    const QByteArray member = name.toUtf8();
    if (zip_stat(archive, member.constData(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t* file = zip_fopen(archive, member.constData(), 0)) {
            // The member is read whole in one call; fewer bytes than the stated size clear the
            // result.
            out.resize(qsizetype(st.size));
            if (zip_fread(file, out.data(), st.size) != zip_int64_t(st.size))
                out.clear();
            zip_fclose(file);
        }
    }
    // Opened read-only, so discarding just releases the archive.
    zip_discard(archive);
    return out;
}

} // namespace kv::test
