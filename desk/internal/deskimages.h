#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace kv {

class DataGrid;
class DataSet;

// The desk's picture page: the person's pictures of the current reception as
// a list, a big picture and up to 15 thumbnails with print marks, and new
// pictures added from a file.
class DeskImagePage : public QWidget {
    Q_OBJECT
public:
    // refRow gives the receptions grid's current ref_row (0 when it has none).
    explicit DeskImagePage(std::function<int()> refRow, QWidget* parent = nullptr);
    ~DeskImagePage() override;

    DataSet& images() { return *m_images; }
    int imageCountMark() const { return m_imageCountMark; }
    QString currentImageFile() const { return m_currentImageFile; }

    void Load_Reception_Images();
    bool Add_Image_From_File();
    // Ends a wait for a new picture (the refresh button, leaving or showing the page).
    void stopWaiting();
    // Gathers the person's pictures from the camera programs' folders into the
    // image root and registers them; the count the server returns (2840).
    int Copy_All_Not_Exists_ImageFile_For_Per(int cp);
    // Fetches from the picture service every picture of the person that the
    // folder lacks; present files are kept.
    void download_one_person_all_image_from_cloud_server();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Free_thumbnail_Images();
    void Show_thumbnail_Images_Direct_From_Folder(const QString& root, const QString& cp);
    void Show_Images_Direct_From_Folder(const QString& root, const QString& cp, const QString& nfile);
    void Set_DBG_Images_Captions();
    void displayCurrent();
    void ensureMarkColumn();
    void toggleMark();
    void setMark(const QString& value);
    bool locateThumbnail(int index);
    void thumbnailBoxClicked(int index);
    void thumbnailDoubleClicked(int index);
    void BB_add_ImageClick();
    void BB_Refresh_ImagesClick();
    void BB_DownLoadClick();
    void BB_Open_ImageClick();
    void BB_Wait_For_ImageClick();
    void Timer_Wait_For_ImageTimer();
    void BB_refresh_imageClick();
    void BB_open_withClick();
    void CB_Show_DBG_imagesClick();

    std::function<int()> m_refRow;
    DataSet* m_images = nullptr; // CDS_images
    DataGrid* m_grid = nullptr;  // DBG_images
    QLabel* m_img = nullptr;     // Img
    QLabel* m_descr = nullptr;   // L_Img_descr
    QLabel* m_wait = nullptr;    // Label_wait
    QCheckBox* m_showGrid = nullptr;
    QPushButton* m_waitButton = nullptr; // BB_Wait_For_Image; its tag: 1 while waiting
    QTimer* m_waitTimer = nullptr;       // Timer_Wait_For_Image
    QWidget* m_thumbBox = nullptr; // ScrollBox_Mini_Image
    std::array<QLabel*, 15> m_thumbs{};
    std::array<QCheckBox*, 15> m_thumbMarks{};
    int m_imageCountMark = 0;
    QString m_currentImageFile;
    bool m_loading = false; // a load walks the list: no picture per move
};

} // namespace kv
