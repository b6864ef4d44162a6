#pragma once

#include "core/ui/toothrules.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace kv {

// Update_Quantity_From_Teeth as a decision: what the quantity edit shows, the
// quantity the row takes (nothing: the row keeps its quantity) and whether the
// row is priced again.
struct QuantityFromTeeth {
    QString onumText;
    std::optional<double> onum;
    bool reprice = false;
};
QuantityFromTeeth quantityFromTeeth(int selectedCount, const QString& serviceCodeText,
                                    bool noChangeBeforeMoneyFields);

// The chart of 52 buttons (BB_11 … BB_48, BB_1A … BB_4E), drawn from the
// dentist's side: quadrants 1 and 4 on the left. A selected button shows its
// label in green at size 14, another its position character in black at size 8.
class ToothChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ToothChartWidget(QWidget* parent = nullptr);
    ~ToothChartWidget() override;

    const ToothSelection& selection() const { return m_selection; }
    // A click flips its tooth only while the gate says yes (the row editor is
    // being edited or inserted); without a gate every click flips.
    void setClickGate(std::function<bool()> gate) { m_gate = std::move(gate); }

    void clear();
    void selectFromLabels(const QString& text);
    void selectFromLnum(const QString& text);
    void setSelected(const QString& label, bool selected);
    QPushButton* button(const QString& label) const;

signals:
    // A click flipped a tooth (after the looks changed).
    void toothClicked(const QString& label);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshLooks();
    void refreshLook(const QString& label);

    ToothSelection m_selection;
    std::function<bool()> m_gate;
    QHash<QString, QPushButton*> m_buttons;
};

} // namespace kv
