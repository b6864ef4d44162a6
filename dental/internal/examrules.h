#pragma once

#include "core/data/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

// A flag column of a server answer: true when its text begins with T, t, Y or y.
bool examFlag(const QString& text);

// ---- speech-therapy intake header

enum class IntakeControl { None, Date, Kind, Check, Number, Text };

// One column of the intake record, in the order 2713 and 2714 send them.
struct IntakeColumn {
    QString field;
    FieldType type; // the local type when the window makes the table itself
    int size;       // width of a text column
    IntakeControl control;
    QString caption; // the control's caption (check boxes, labels); empty when it has none
    QString group;   // the box it stands in on the tab
};

// The 114 columns of the record (values 1-114; the user code is the 115th value).
const QList<IntakeColumn>& intakeColumns();
// The object name of a column's control ("DBE_sdate", "DBRG_c_kind", "DBCB_t61"…); empty without one.
QString intakeControlName(const IntakeColumn& column);

// The record's values as they travel, from the table's current row: each
// column's text unchanged, a check item as "True" or "False" (empty when never
// set), a column without a control as it is held.
QStringList intakeValues(const DataSet& header);
// 2713: the values, beginning with the person code, then the user code.
QString intakeInsertParam(const QStringList& values, const QString& userCode);
// 2714: the same values with the header key in place of the person code.
QString intakeUpdateParam(const QString& key, const QStringList& values, const QString& userCode);

// ---- speech-therapy sessions

// A progress value typed with "/" as its decimal mark, sent with ".".
QString sessionNumber(const QString& typed);
struct SessionValues {
    QString sdate, treat, tp, skill, sp;
};
// 2718: header key, person code, date, mental work, its progress, speech skills, their progress, user.
QString sessionInsertParam(const QString& id_hdr, const QString& cp, const SessionValues& v, const QString& userCode);
// 2719: the row's key in place of the header key and the person code.
QString sessionUpdateParam(const QString& id_itm, const SessionValues& v, const QString& userCode);

// ---- questionnaire examination

// Every answer row, first to last: id_itm, id_hdr, vo, c_q, v_from, v_to,
// v_yes, v_no, v_txt, c_com each followed by ",", then "&"; rows joined by ",".
// "/" in the ranges becomes "."; the marks are "-1" when they read as true, else "0".
QString examAnswersText(const DataSet& answers);
// The free answers hold the text's own separators: the refusal to show, empty when none does.
QString examAnswersRefusal(const DataSet& answers);

// ---- document-based examination

// The template list's mask for a search text: "*<text>*.DOCX", or "*.DOCX" for an empty text.
QString examTemplateMask(const QString& searchText);
// The templates of the folder matching the mask, letter case ignored, in name order.
QStringList examTemplates(const QString& folder, const QString& mask);
// <exam folder>/TP/<cp>_<stamp>_<name>
QString examWorkingCopyPath(const QString& examFolder, qint64 cp, const QString& stamp, const QString& fileName);
// A stored document's name may only name a DOCX file inside the working folder.
bool isExamDocumentName(const QString& nfile);
// A fetched document: even-length hexadecimal text holding at least one byte.
bool isExamDocumentText(const QString& text);
// The person filter of the search box: a number of fewer than ten characters
// matches cp or num; any other text any part of six columns (every character
// standing for itself; letter case as the filtered table sets it).
Filter examPersonFilter(const QString& text);

// ---- check-up visits

// 2841: sdate, cp, cp_exp, cp_tec, c_rfr, c_dia, referred (-1/0), '0', descr,
// ext_id, c_shift, c_branch, user code, from the editing record.
QStringList checkupValues(const DataSet& record, const QString& userCode);
QString checkupInsertParam(const DataSet& record, const QString& userCode);
// 2842: the edited visit's key, then the same thirteen values.
QString checkupUpdateParam(const QString& id_checkup, const DataSet& record, const QString& userCode);

} // namespace kv
