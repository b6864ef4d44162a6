#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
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
    // Every picture of the person, without the reception filter.
    void Load_All_Person_Images();
    // A new picture from a picked file (sent on to the image service once
    // recorded), the scanner or the webcam; true once the server recorded it.
    bool Add_Image_From_File();
    bool Add_Image_From_Scanner();
    bool Add_Image_From_WebCam();
    // The file name of the picture the last capture recorded.
    QString lastNewPicture() const { return m_lastNewPicture; }
    // Sends one picture of the desk's person to the image service (with the
    // second-server switch, the person to the second server first). The
    // outcome is shown when `tellUser`, else only logged; the new picture's
    // key on the service, or 0.
    qint64 send_one_image_to_cloud_server(const QString& nfile, bool tellUser);
    // The day's gathering for every person with business that day; the sum of their counts.
    int Copy_All_Not_Exists_ImageFile_For_Date(const QString& day);
    // Picture sheets: the marked pictures (1 to 12) and the day's pictures, eight a page.
    void Print_Selected_Images(int mode);
    void Print_All_Images_Of_Day(int mode);
    QMenu* imageMenu() const { return m_menu; }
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
    void showPicture();
    void tellBadName(const QString& nfile);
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
    bool addImage(int way);
    void BB_ScannerClick();
    void BB_Web_CamClick();
    void BB_Save_ImageClick();
    void BB_zoomClick();
    void CB_Scroll_ImgClick();
    void BB_Select_Un_Select_AllClick();
    void MN_Send_one_image_to_the_cloudClick();
    void MN_Show_2_ImageClick();
    void MN_change_Tooth_NumberClick();
    void MN_Refresh_All_imageClick();
    void buildMenu(QWidget* topPanel);
    void sendNewPicture();
    qint64 sendPicture(const QString& nfile, bool tellUser);
    QImage sheetPicture();

    std::function<int()> m_refRow;
    DataSet* m_images = nullptr; // CDS_images
    DataGrid* m_grid = nullptr;  // DBG_images
    QLabel* m_img = nullptr;     // Img
    QLabel* m_descr = nullptr;   // L_Img_descr
    QLabel* m_wait = nullptr;    // Label_wait
    QCheckBox* m_showGrid = nullptr;
    QCheckBox* m_scrollImg = nullptr; // CB_Scroll_Img
    QPushButton* m_zoom = nullptr;    // BB_zoom; Img's tag holds the zoom state
    QPushButton* m_selectAll = nullptr;
    QScrollArea* m_bigBox = nullptr;  // ScrollBox_Image
    QMenu* m_menu = nullptr;          // PM_Image
    QImage m_picture;                 // the picture Img shows, at full size
    QString m_lastNewPicture;
    QStringList m_toldBadNames; // since the last list load
    QPushButton* m_waitButton = nullptr; // BB_Wait_For_Image; its tag: 1 while waiting
    QTimer* m_waitTimer = nullptr;       // Timer_Wait_For_Image
    QWidget* m_thumbBox = nullptr; // ScrollBox_Mini_Image
    std::array<QLabel*, 15> m_thumbs{};
    std::array<QCheckBox*, 15> m_thumbMarks{};
    int m_imageCountMark = 0;
    QString m_currentImageFile;
    bool m_loading = false; // a load walks the list: no picture per move
};

// Starts the camera program of the program folder for a person (nothing for
// a code of 0 or less), with the flag the caller gives ("1" from the picture
// page, "0" from the person lists).
void startCameraProgram(int cp, const QString& flag);

} // namespace kv
