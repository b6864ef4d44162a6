#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/data/jsonanswer.h"

namespace kv {

class DataSet;

// Posts a list of name=value lines as a form to the application server and
// loads the JSON answer (an object whose "Data" member is an array of flat
// objects) into a data set: one text column per key, one row per object.
// OpenNoThread works on the calling thread; setting Active starts one post on
// a worker thread whose start and end events, and the loading of the answer,
// run on the main thread. The end event follows every post, failed or not.
class TJsonToTable : public QObject {
    Q_OBJECT
public:
    explicit TJsonToTable(QObject* parent = nullptr);
    ~TJsonToTable() override;

    QString Url;
    QStringList Parametrs;
    DataSet* ClientDataSet = nullptr; // not owned

    bool active() const { return m_active; }
    // Writing true starts one threaded post; false only stores the value.
    void setActive(bool on);

    // Synchronous post; failures of the exchange and unreadable answers raise.
    void OpenNoThread();
    // The same post; fills `lines` with one comma-joined line per answer row.
    void OpenNoThread(QStringList& lines);

    // Decodes (by the configured wire coding) and loads one answer text.
    static void MyJsonToTable(const QString& answer, DataSet* table);
    // The same for the raw bytes received; the fast road of every request.
    static void MyJsonToTable(const QByteArray& answer, DataSet* table);
    // The same by the given coding mode (a worker reads no configuration).
    static void MyJsonToTable(const QByteArray& answer, DataSet* table, int codingMode);
    static void MyJsonToCSV(const QString& answer, QStringList& lines);

    // Codes the lines (joined, trimmed, Code_Wire_Text) and posts them; returns the raw answer.
    static QByteArray postLines(const QString& url, const QStringList& lines);
    // The form lines postLines posts for these lines.
    static QStringList codedForm(const QStringList& lines);

signals:
    void OnStartWork(kv::TJsonToTable* sender);
    void OnEndWork(kv::TJsonToTable* sender);

private:
    bool m_active = false;
};

} // namespace kv
