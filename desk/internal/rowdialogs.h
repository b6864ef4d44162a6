#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace kv {

struct RowDialogKeys;

// The three discounts of the desk's reception row, typed or computed from a
// percentage of a base; check 3661, then write 3662.
class Tdiscount_f : public QDialog {
    Q_OBJECT
public:
    explicit Tdiscount_f(QWidget* parent = nullptr);
    ~Tdiscount_f() override;
    void BB_Insert_discountClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void percentEntered(QLineEdit* percent, QLineEdit* amount);

    QLineEdit* m_base;
    QLineEdit* m_perc[3];
    QLineEdit* m_amount[3];
    QLineEdit* m_descr;
    QButtonGroup* m_mode;
    QPushButton* m_ok;
};

// The difference (extra charge) of the desk's row: check 3667, then write 3668.
class Tdiffer_f : public QDialog {
    Q_OBJECT
public:
    explicit Tdiffer_f(QWidget* parent = nullptr);
    ~Tdiffer_f() override;
    void BB_OKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_amount;
    QLineEdit* m_descr;
    QButtonGroup* m_mode;
    QPushButton* m_ok;
};

// The expert's and technician's shares of the desk's row: check 3669, then write 3670.
class Tupdate_percentage_reception_f : public QDialog {
    Q_OBJECT
public:
    explicit Tupdate_percentage_reception_f(QWidget* parent = nullptr);
    ~Tupdate_percentage_reception_f() override;
    void BB_OKClick();

private:
    QLineEdit* m_perc[4];
    QLineEdit* m_descr;
};

// Check, then write with the same text: a refused check asks `question` and
// writes only on Yes; a write accepted shows `success`. True when written.
bool checkThenWrite(int check, int write, const QString& param, const QString& question, const QString& success);

// The keys of the row the desk handed over.
RowDialogKeys handedRowKeys();

} // namespace kv
