#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace kv {

class DataGrid;
class DataSet;
class IniFile;
struct CardScan;

// Identity-card scanning: one read of the scanning service fills the card's fields and
// pictures, finds or registers the holder and files the pictures in his folders.
class T_1066_scan_identity_doc_f : public QWidget {
    Q_OBJECT
public:
    explicit T_1066_scan_identity_doc_f(QWidget* parent = nullptr);
    ~T_1066_scan_identity_doc_f() override;

    QSize sizeHint() const override;
    // The setting file the window needs; without it the window is not made.
    static QString settingFilePath();
    // The form's factory: says so and makes nothing when the setting file is missing.
    static QWidget* create(QWidget* parent);

    // The JPEG data a picture control holds (Image1 the face, Image2 the card).
    QByteArray pictureData(int which) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scan();
    int findByCode(const QString& nid);
    int registerPerson();
    void searchTyped();
    bool personFound() const;
    void filePicture(bool profile);
    void showFiledPicture(bool profile);
    void setPicture(int which, const QByteArray& jpeg);
    CardScan typedCard() const;

    DataSet* m_found = nullptr; // CDS_4241_Per
    DataGrid* m_grid = nullptr;
    QLabel* m_pictures[2] = {};
    QByteArray m_pictureData[2];
    QLineEdit* m_fullName = nullptr;
    QLineEdit* m_fname = nullptr;
    QLineEdit* m_lname = nullptr;
    QLineEdit* m_father = nullptr;
    QLineEdit* m_nid = nullptr;
    QLineEdit* m_birthday = nullptr;
    QLineEdit* m_validity = nullptr;
    QCheckBox* m_newCopyProfile = nullptr;
    QCheckBox* m_newCopyDoc = nullptr;
    QCheckBox* m_mainRootProfile = nullptr;
    QCheckBox* m_mainRootDoc = nullptr;
    QMenu* m_menu = nullptr;
    std::unique_ptr<IniFile> m_setting;
    QString m_link;
    QString m_imageRoot;
    bool m_shownOnce = false;
};

} // namespace kv
