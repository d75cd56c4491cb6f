#pragma once

#include "core/chart/indicator_choices.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tickvane {

class SettingsStore;
class UiHost;

// The settings dialog of one indicator: a Show box that enables the fields, the typed fields and
// (for the stochastics) the slow and fast radios. Opened with the indicator off it shows the
// defaults with the fields disabled. OK with the box cleared returns every parameter as 0; with
// the box set every field must hold a whole number within its limits, or a message says what it
// takes and the dialog stays open.
class IndicatorDialog : public QDialog {
    Q_OBJECT

public:
    IndicatorDialog(IndicatorKind kind, const std::vector<int32_t>& parameters, UiHost& ui, QWidget* parent = nullptr);

    IndicatorKind Kind() const { return kind; }
    // What OK returned; the parameters handed in until then.
    const std::vector<int32_t>& Values() const { return values; }
    QCheckBox* ShowBox() const { return showBox; }
    QLineEdit* Field(size_t index) const { return index < fields.size() ? fields[index] : nullptr; }
    size_t FieldCount() const { return fields.size(); }
    QRadioButton* SlowRadio() const { return slowRadio; }
    QRadioButton* FastRadio() const { return fastRadio; }
    QPushButton* OkButton() const { return okButton; }
    QPushButton* CancelButton() const { return cancelButton; }

public slots:
    void accept() override;

private:
    void EnableFields(bool enabled);
    void FillPreset(StochasticPreset preset);

    IndicatorKind kind;
    UiHost& ui;
    std::vector<int32_t> values;
    QCheckBox* showBox = nullptr;
    std::vector<QLineEdit*> fields;
    QRadioButton* slowRadio = nullptr;
    QRadioButton* fastRadio = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

// "Set Moving Averages": three editable lists of periods, each with an "Exponential" box. A
// period of 0 shows "None"; a typed period that the list does not offer is taken as typed.
class MovingAverageDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* Title = "Set Moving Averages";
    static constexpr const char* ExponentialText = "Exponential";

    MovingAverageDialog(const MovingAverageChoice& choice, UiHost& ui, QWidget* parent = nullptr);

    const MovingAverageChoice& Choice() const { return choice; }
    QComboBox* PeriodList(int index) const { return periodLists[index]; }
    QCheckBox* ExponentialBox(int index) const { return exponentialBoxes[index]; }
    QPushButton* OkButton() const { return okButton; }

public slots:
    void accept() override;

private:
    UiHost& ui;
    MovingAverageChoice choice;
    QComboBox* periodLists[3] {};
    QCheckBox* exponentialBoxes[3] {};
    QPushButton* okButton = nullptr;
};

// The indicator whose dialog a menu command opens; none for another command (the moving averages
// included, whose dialog is of its own kind).
std::optional<IndicatorKind> IndicatorForCommand(int commandId);
bool IsIndicatorDialogCommand(int commandId);
// Opens the dialog of an indicator command over the settings and stores what OK returned (in
// memory and in the registry). True when OK was pressed; the caller recomputes the indicators.
bool RunIndicatorDialog(int commandId, QWidget* parent, SettingsStore& settings, UiHost& ui);

} // namespace tickvane
