#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>

#include "personfile/internal/mydocpanel.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class FieldBinder;
class IniFile;

// The image archive: a person's picture records, the picture of the current one from the
// image web service or the person's folder, uploads, record edits, export and the
// printing of up to ten marked pictures on one sheet.
class Timages_f : public QWidget {
    Q_OBJECT
public:
    explicit Timages_f(QWidget* parent = nullptr);
    ~Timages_f() override;

    QSize sizeHint() const override;

    // The window's person, kept for the whole run.
    using Person = DocumentPerson;
    static Person& imagesPerson();

    void Show_Current_Image();
    void uploadPicture();
    void exportPicture();
    void toggleMark();
    // Prints the marked pictures: mode 1 preview, 2 design.
    void printMarked(int mode);
    // One sheet of N pictures taken from the first N rows of the list as it stands.
    void Print_Images(int pictures, int mode);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadPictures();
    void loadAfterUpload();
    void titleLists();
    void searchPerson();
    void choosePerson();
    void insertRecord();
    void updateRecord();
    void copyRowToRecord();
    void saveRecord();
    void cancelRecord();
    void listMoved();
    void toggleFullView();
    void filterByService();
    // The picture of a row of the list as shown, fetched whatever the show-on-scroll switch;
    // nothing (reported) when it cannot be fetched or read.
    std::optional<QImage> rowPicture(int row);
    bool showFolderPicture(const QString& cp, const QString& nfile);

    DataSet* m_images = nullptr;
    DataSet* m_services = nullptr;
    DataSet* m_found = nullptr;
    DataSet* m_record = nullptr;
    DataGrid* m_imagesGrid = nullptr;
    DataGrid* m_servicesGrid = nullptr;
    DataGrid* m_foundGrid = nullptr;
    FieldBinder* m_binder = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_cpBox = nullptr;
    QLineEdit* m_npBox = nullptr;
    QLabel* m_img = nullptr;
    QLabel* m_wait = nullptr;
    QLabel* m_idLabel = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_top = nullptr;
    QWidget* m_bottom = nullptr;
    QMenu* m_menu = nullptr;
    std::unique_ptr<IniFile> m_option;
    bool m_folderMode = false;
    QString m_imagePath;
    bool m_showOnScroll = true;
    bool m_openWithDefault = false;
    RecordEdit m_editState;
    QString m_currentImageFile;
    bool m_fullView = false;
    bool m_shownOnce = false;
};

} // namespace kv
