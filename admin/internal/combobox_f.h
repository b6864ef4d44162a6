/*
 * Declares the reference-data dialog, whose two tabs share one kind filter and three linked place
 * lists. The dataset pointers are children of the dialog. m_filter holds a single record kept in
 * edit mode with the chosen kind. m_kind and m_editedCode carry the target of a pending save from
 * insertItem or updateItem to saveItem. Every widget and dataset pointer is set during
 * construction.
 */
#pragma once

#include <QComboBox>
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace kv {

class DataSet;
enum class PlaceLevel;
class PopupComboBox;

// The editor of the server's coded lookup lists and of the country, province
// and city list.
class Tcombobox_f : public QDialog {
    Q_OBJECT
public:
    explicit Tcombobox_f(QWidget* parent = nullptr);
    ~Tcombobox_f() override;

    // Saves window position and size before the dialog closes.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildItemsPage();
    QWidget* buildPlacesPage();
    // Builds a DataGrid but returns it as a plain QTableView. loadItems casts it back to set
    // column widths.
    QTableView* makeGrid(const char* name, DataSet* table, const QString& hint, QWidget* parent);

    // Kinds and items
    void kindChosen();
    void searchKinds(const QString& text);
    void loadItems(int operation);
    void showCurrentItem();
    void insertItem();
    void updateItem();
    void saveItem();
    void deleteItem();
    void setEditing(bool on);
    void clearEdits();
    int chosenKind() const;
    void syncKindCombo();

    // Places
    void loadCountries();
    void loadProvinces();
    void loadCities();
    void insertPlace();
    void deletePlace();
    // The level combo's current index, cast to PlaceLevel.
    PlaceLevel level() const;

    QString locationSizePath() const;

    DataSet* m_kinds = nullptr;  // CDS_combo_kind
    DataSet* m_filter = nullptr; // CDS_Filter
    DataSet* m_items = nullptr;  // CDS_combo
    DataSet* m_countries = nullptr;
    DataSet* m_provinces = nullptr;
    DataSet* m_cities = nullptr;
    int m_kind = 0;       // the chosen kind; 0 until one is chosen
    int m_editedCode = 0; // 0: a new item
    // Guards the one-time setup in showEvent.
    bool m_shownOnce = false;

    QTabWidget* m_pages = nullptr;
    PopupComboBox* m_kindCombo = nullptr;
    QLineEdit* m_kindSearch = nullptr;
    QTableView* m_itemGrid = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_order = nullptr;
    QCheckBox* m_active = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;

    QComboBox* m_level = nullptr;
    QLineEdit* m_placeCode = nullptr;
    QLineEdit* m_placeName = nullptr;
    QPushButton* m_insertPlace = nullptr;
    QPushButton* m_deletePlace = nullptr;
    QTableView* m_countryGrid = nullptr;
    QTableView* m_provinceGrid = nullptr;
    QTableView* m_cityGrid = nullptr;
};

} // namespace kv
