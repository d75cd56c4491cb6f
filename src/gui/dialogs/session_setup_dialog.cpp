/*
 * Lets the user pick what to trade on four tabs: a mystery stock, a ticker symbol, a futures or
 * forex contract, or an imported price file. The constructor starts from the prepared choice or
 * the remembered one, builds the widgets, packs them into grid rows, fills the lists, and then
 * ShowChoice copies the choice into the controls. Which controls show is decided by LayOutSetup
 * from a SetupState; ShowLayout applies the result and hides grid rows with nothing left in them.
 * While lists and radio buttons are changed in code, the `filling` flag is raised so their change
 * signals do not run handlers mid-fill. Those methods then call the follow-up handlers themselves,
 * for example FillContracts ends in OnContractChanged. On the import tab, ScanFile reads the file
 * into `preview` and sets the date ranges and `scanned`.
 */
#include "gui/dialogs/session_setup_dialog.h"

#include "core/data/instrument_lists.h"
#include "core/data/price_file_preview.h"
#include "core/platform/ui_host.h"
#include "core/trading/settings_store.h"
#include "gui/controls/bitmap_button.h"
#include "gui/controls/hyper_link.h"
#include "gui/dialogs/download_dialog.h"
#include "gui/dialogs/setup_widgets.h"
#include "gui/platform/font_mapping.h"
#include "gui/platform/qt_adapters.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace tickvane {

namespace {

// The tab index is cast straight to SetupTab, so this order has to be the enum's order: Mystery,
// Ticker, Futures, Import.
constexpr const char* TabNames[] = { "Mystery Stock", "Stock Ticker", "Futures/Forex", "Import File" };
// Always entry 0 of the group list, which is why sector ids are shifted by one when selected.
constexpr const char* AnySector = "* Any sector";
// A printf-style format that OnContractChanged fills with the first and last dates of data.
constexpr const char* DataAvailable = "Data available %s to %s";
// What the import tab's margins show while none is remembered.
constexpr double ShownDayMargin = 400;
// Shown in the overnight margin field on the import tab while the choice holds 0.
constexpr double ShownNightMargin = 5000;
// Typed numbers above this are refused as typing mistakes.
constexpr double LargestTypedNumber = 100'000'000;

// Numbers a person reads and types: the user's own decimal point, no group separators.
QLocale TypedLocale()
{
    // The default locale with group separators left out when printing and refused when parsing. In
    // a locale whose group separator is '.', "2.5" therefore fails here and ReadNumber falls back
    // to the C locale.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

QLabel* MakeLabel(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // Plain text, so a label is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QComboBox* MakeList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    // Each list is as wide as its longest entry.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

void Fill(QComboBox* list, const std::vector<std::string>& labels)
{
    list->clear();
    for (const std::string& label : labels)
        list->addItem(ToQString(label));
}

// Minutes since midnight: 09:30 gives 570.
int MinutesOfDay(DateValue moment)
{
    const CalendarRecord record = ToCalendar(moment);
    return record.hour * 60 + record.minute;
}

QDateEdit* MakePicker(QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Room for the whole date beside the drop-down arrow, whatever the font.
    const QFontMetrics metrics(picker->font());
    picker->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000-00-00")) + metrics.height() * 3);
    return picker;
}

} // namespace

// The preview series gets the UiHost of `this->services`, since the parameter has already been
// moved from.
SessionSetupDialog::SessionSetupDialog(
    SetupServices services, std::optional<SessionChoice> prepared, QWidget* parent)
    : QDialog(parent)
    , services(std::move(services))
    , preview(std::make_unique<PriceSeries>(&this->services.ui))
{
    setWindowTitle(QString::fromLatin1(Title));
    // A prepared choice wins; otherwise the choice remembered in the registry is loaded.
    choice = prepared ? *prepared : LoadRememberedChoice(this->services.settings.Registry());
    download = [this](const std::string& url, const std::string& path, const std::string& name) {
        // The default downloader counts as successful only when the download dialog returns 1.
        // SetDownloader can replace it.
        return DownloadWithDialog(this, this->services.ui, url, path, name, CheckChanged::Yes) == 1;
    };
    // Order matters: the controls must exist before the layout places them, and the lists must be
    // filled before ShowChoice selects entries in them.
    BuildControls();
    BuildLayout();
    FillLists();
    ShowChoice();
}

SessionSetupDialog::~SessionSetupDialog() = default;

void SessionSetupDialog::SetOpenFileChooser(std::function<std::optional<std::string>()> chooser)
{
    chooseOpenFile = std::move(chooser);
}

void SessionSetupDialog::SetDownloader(Downloader downloader)
{
    download = std::move(downloader);
}

void SessionSetupDialog::SetLiveHelp(std::function<void()> open)
{
    openLiveHelp = std::move(open);
    // The live-help button is shown only while a handler is set.
    controls.liveHelp->setVisible(static_cast<bool>(openLiveHelp));
}

void SessionSetupDialog::SetBackToIntroShown(bool shown)
{
    controls.backLink->setVisible(shown);
}

void SessionSetupDialog::BuildControls()
{
    SetupControls& c = controls;
    // `form` holds the grid of fields. The tabs, back link, trade and live-help buttons are
    // children of the dialog and sit outside it.
    form = new QWidget(this);
    form->setObjectName("setupForm");

    c.tabs = new QTabBar(this);
    c.tabs->setObjectName("setupTabs");
    c.tabs->setExpanding(false);
    c.tabs->setDrawBase(true);
    for (const char* name : TabNames)
        c.tabs->addTab(QString::fromLatin1(name));

    c.groupLabel = MakeLabel("Stock Sector:", form);
    c.groupList = MakeList(form);
    c.groupList->setMaxVisibleItems(20);
    c.exchangeList = MakeList(form);
    c.contractList = MakeList(form);
    c.dataLine = MakeLabel("", form);
    c.daily = new QRadioButton(QStringLiteral("Daily"), form);
    c.intraday = new QRadioButton(QStringLiteral("Intraday"), form);
    // The group makes Daily and Intraday exclusive and gives one toggle signal for both; the
    // data-type group below does the same.
    kindGroup = new QButtonGroup(this);
    kindGroup->addButton(c.daily);
    kindGroup->addButton(c.intraday);

    c.symbolLabel = MakeLabel("Stock Symbol:", form);
    c.symbol = new QLineEdit(form);
    c.symbol->setObjectName("symbol");
    c.symbol->setMaxLength(20);

    c.fileLabel = MakeLabel("Filename:", form);
    c.fileName = new QLineEdit(form);
    c.fileName->setObjectName("fileName");
    c.browse = new QPushButton(QStringLiteral("&Browse"), form);
    // Not auto-default, so Enter in the file name field does not open the browser. Trade is the
    // default button.
    c.browse->setAutoDefault(false);

    c.dataTypeLabel = MakeLabel("Data Type:", form);
    c.stockData = new QRadioButton(QStringLiteral("Stock"), form);
    c.futureData = new QRadioButton(QStringLiteral("Future"), form);
    dataTypeGroup = new QButtonGroup(this);
    dataTypeGroup->addButton(c.stockData);
    dataTypeGroup->addButton(c.futureData);

    c.startLabel = MakeLabel("Starting on:", form);
    c.yearList = MakeList(form);
    c.quarterList = MakeList(form);
    c.startPicker = MakePicker(form);
    c.startTime = MakeList(form);
    c.untilLabel = MakeLabel("Until:", form);
    c.endPicker = MakePicker(form);
    c.stopTime = MakeList(form);

    c.durationLabel = MakeLabel("Duration:", form);
    c.durationList = MakeList(form);

    const auto numberField = [this] {
        auto* field = new QLineEdit(form);
        // Allows 0 to LargestTypedNumber with six decimals, no exponent, in the typed locale. A
        // validator still lets unfinished text stay in the field, so ReadNumber checks the value
        // again.
        auto* validator = new QDoubleValidator(0, LargestTypedNumber, 6, field);
        validator->setNotation(QDoubleValidator::StandardNotation);
        validator->setLocale(TypedLocale());
        field->setValidator(validator);
        field->setAlignment(Qt::AlignRight);
        // Wide enough for thirteen characters of the dialog's font.
        field->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000.00")));
        return field;
    };
    c.tickSizeLabel = MakeLabel("Min Tick Incr:", form);
    c.tickSize = numberField();
    c.tickValueLabel = MakeLabel("Tick Value:", form);
    c.tickValue = numberField();
    c.marginLabel = MakeLabel("Margin:", form);
    c.overnightMargin = numberField();
    c.overnightNote = MakeLabel("(Overnight)", form);
    c.intradayMargin = numberField();
    c.intradayNote = MakeLabel("(Intraday)", form);
    c.leverageList = MakeList(form);

    // The link's id is BackToIntroResult, and clicking it ends the dialog with that code.
    c.backLink = new HyperLink(BackToIntroResult, QString::fromLatin1(BackToIntroText), QString(), this);
    c.backLink->setObjectName("backToIntro");
    c.trade = new TradeButton(this);
    c.trade->setDefault(true);
    c.liveHelp = new BitmapButton(0, QStringLiteral("IDB_LIVEHELP"), this);
    c.liveHelp->setToolTip(QString::fromLatin1(LiveHelpTip));
    c.liveHelp->setVisible(false);

    // Every change handler checks `filling`, so changes made in code while filling do not start
    // handlers halfway.
    connect(c.tabs, &QTabBar::currentChanged, this, [this] {
        if (!filling)
            OnTabChanged();
    });
    connect(c.exchangeList, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling)
            OnExchangeChanged();
    });
    connect(c.contractList, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling)
            OnContractChanged();
    });
    // buttonToggled fires for the button turned off and for the one turned on; only the checked
    // one passes, so the handler runs once per switch.
    connect(kindGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked && !filling)
            OnKindChanged();
    });
    connect(dataTypeGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        // A data-type change only affects which fields show.
        if (checked && !filling)
            ApplyLayout();
    });
    connect(c.browse, &QPushButton::clicked, this, &SessionSetupDialog::Browse);
    // Fires when the field loses focus or on Enter. ScanFile then returns at once when the path
    // has not changed.
    connect(c.fileName, &QLineEdit::editingFinished, this, [this] { ScanFile(false); });
    connect(c.backLink, &HyperLink::Command, this, [this] { done(BackToIntroResult); });
    connect(c.trade, &QPushButton::clicked, this, &SessionSetupDialog::accept);
    connect(c.liveHelp, &BitmapButton::Command, this, [this] {
        if (openLiveHelp)
            openLiveHelp();
    });
}

void SessionSetupDialog::BuildLayout()
{
    SetupControls& c = controls;
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(24, 16, 24, 8);
    grid->setHorizontalSpacing(12);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Packs each row's fields into a box with a trailing stretch and puts the label, if any,
    // right-aligned in column 0. Fields are moved from `form` into the box. `rows` keeps each box
    // with its fields, so ShowLayout can hide empty rows.
    const auto addRow = [&](QLabel* label, std::vector<QWidget*> fields) {
        auto* box = new QWidget(form);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        for (QWidget* field : fields) {
            field->setParent(box);
            line->addWidget(field);
        }
        line->addStretch(1);
        if (label)
            grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(box, row, 1);
        rows.emplace_back(box, std::move(fields));
        ++row;
    };
    addRow(c.groupLabel, { c.groupList, c.exchangeList });
    addRow(nullptr, { c.contractList });
    addRow(nullptr, { c.dataLine });
    addRow(nullptr, { c.daily, c.intraday });
    addRow(c.symbolLabel, { c.symbol });
    addRow(c.fileLabel, { c.fileName, c.browse });
    addRow(c.dataTypeLabel, { c.stockData, c.futureData });
    addRow(c.startLabel, { c.yearList, c.quarterList, c.startPicker, c.startTime });
    addRow(c.untilLabel, { c.endPicker, c.stopTime });
    addRow(c.durationLabel, { c.durationList });
    addRow(c.tickSizeLabel, { c.tickSize, c.tickValueLabel, c.tickValue });
    addRow(c.marginLabel, { c.overnightMargin, c.overnightNote, c.intradayMargin, c.intradayNote, c.leverageList });
    // Stretch below the last row keeps the rows together at the top when the form is taller than
    // they need.
    grid->setRowStretch(row, 1);
    // The symbol field is ten 'M's wide and the file name 44 average characters wide.
    c.symbol->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMM")));
    c.fileName->setMinimumWidth(fontMetrics().averageCharWidth() * 44);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(24, 0, 24, 18);
    bottom->addWidget(c.backLink, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    bottom->addWidget(c.liveHelp, 0, Qt::AlignBottom);
    bottom->addSpacing(12);
    bottom->addWidget(c.trade, 0, Qt::AlignBottom);

    auto* tabsLine = new QHBoxLayout;
    tabsLine->setContentsMargins(16, 12, 16, 0);
    tabsLine->addWidget(c.tabs);
    tabsLine->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // From top to bottom: banner, tabs, the form (which takes any extra height), then the bottom
    // row of buttons.
    outer->addWidget(new SetupBanner(this));
    outer->addLayout(tabsLine);
    outer->addWidget(form, 1);
    outer->addLayout(bottom);
}

void SessionSetupDialog::FillLists()
{
    SetupControls& c = controls;
    filling = true;
    Fill(c.startTime, TimeOfDayLabels());
    Fill(c.stopTime, TimeOfDayLabels());
    // Only the local year and month are taken from the services' clock; the year list is built
    // around that year.
    const CalendarRecord today = [this] {
        const std::time_t now = services.now();
        std::tm local {};
        localtime_r(&now, &local);
        CalendarRecord record;
        record.year = local.tm_year + 1900;
        record.month = local.tm_mon + 1;
        return record;
    }();
    Fill(c.yearList, YearLabels(today.year));
    Fill(c.quarterList, QuarterLabels());
    Fill(c.durationList, DurationLabels());
    Fill(c.leverageList, LeverageLabels());
    c.groupList->clear();
    // "Any sector" first, then the sector names in their listed order, so list index = sector id +
    // 1.
    c.groupList->addItem(QString::fromLatin1(AnySector));
    for (const std::string& group : services.settings.Lists().GroupNames())
        c.groupList->addItem(ToQString(group));
    filling = false;
}

void SessionSetupDialog::ShowChoice()
{
    SetupControls& c = controls;
    const SettingsStore& settings = services.settings;
    // The flag covers only the direct setting of controls. LoadFutures and the later selections
    // run after it is dropped and raise it themselves where needed.
    filling = true;
    (choice.importFutures ? c.futureData : c.stockData)->setChecked(true);
    // TickSizeText writes a '.', which is swapped for the locale's decimal point so the field
    // reads like every other number. In a comma locale "0.25" becomes "0,25".
    c.tickSize->setText(ToQString(TickSizeText(choice.fileMinTickIncr)).replace('.', TypedLocale().decimalPoint()));
    ShowNumber(c.tickValue, choice.fileTickValue, 2);

    // The year and quarter of the remembered start; a month that begins no quarter selects none.
    c.yearList->setCurrentIndex(-1);
    c.quarterList->setCurrentIndex(-1);
    // A start date of 0 means none is remembered: DefaultStartYear and the first quarter are
    // selected.
    if (choice.startDate > 0) {
        const CalendarRecord start = ToCalendar(choice.startDate);
        c.yearList->setCurrentIndex(c.yearList->findText(QString::number(start.year)));
        // When QuarterForMonth finds no quarter for the month, -1 selects nothing.
        c.quarterList->setCurrentIndex(QuarterForMonth(start.month).value_or(-1));
    } else {
        c.yearList->setCurrentIndex(c.yearList->findText(QString::number(DefaultStartYear)));
        c.quarterList->setCurrentIndex(0);
    }

    c.tabs->setCurrentIndex(static_cast<int>(InitialTab(choice.random, choice.fileImport, choice.futureTab)));
    c.durationList->setCurrentIndex(DurationIndexForMonths(choice.duration));
    c.fileName->setText(ToQString(choice.fileName));
    (choice.ftIntraday ? c.intraday : c.daily)->setChecked(true);
    c.startTime->setCurrentIndex(TimeIndexForMinutes(choice.ftStartTime));
    c.stopTime->setCurrentIndex(TimeIndexForMinutes(choice.ftStopTime));
    filling = false;

    // Runs after the Daily or Intraday button is set, so the futures list loads for the chosen
    // kind.
    LoadFutures();
    c.symbol->setText(ToQString(choice.symbol));
    const int group = choice.sectorId + 1;
    // Id -1 maps to 0, "Any sector"; an id beyond the list also falls back to 0.
    c.groupList->setCurrentIndex(group >= 0 && group < c.groupList->count() ? group : 0);
    // Leverage comes from the settings, not from the choice; an unknown value selects nothing.
    c.leverageList->setCurrentIndex(LeverageIndex(settings.forexLeverage).value_or(-1));

    // The form keeps the size of its fullest tab, so switching tabs never moves the buttons.
    c.dataLine->setText(QString::asprintf(DataAvailable, "0000-00-00", "0000-00-00"));
    QSize fullest;
    SetupState state;
    // Every flag is set, so each tab shows its largest set of controls while it is measured.
    state.scanned = state.futureData = state.intraday = state.hasTime = true;
    for (SetupTab tab : { SetupTab::Mystery, SetupTab::Ticker, SetupTab::Futures, SetupTab::Import }) {
        state.tab = tab;
        ShowLayout(LayOutSetup(state));
        // Width and height are each maximised separately over the four tabs.
        fullest = fullest.expandedTo(form->sizeHint());
    }
    form->setMinimumSize(fullest);
    // The placeholder is cleared; OnTabChanged then shows the real layout and data line for the
    // current tab.
    c.dataLine->clear();
    OnTabChanged();
}

int SessionSetupDialog::CurrentTab() const
{
    return controls.tabs->currentIndex();
}

bool SessionSetupDialog::Intraday() const
{
    return controls.intraday->isChecked();
}

void SessionSetupDialog::ApplyLayout()
{
    const SetupControls& c = controls;
    SetupState state;
    state.tab = static_cast<SetupTab>(CurrentTab());
    state.scanned = scanned;
    state.futureData = c.futureData->isChecked();
    // Forex is detected by the exchange's shown text alone.
    state.forex = c.exchangeList->currentText() == QStringLiteral("Forex");
    state.intraday = Intraday();
    // Both flags come from the last file scan.
    state.hasTime = preview->hasTime;
    state.noDate = preview->noDate;
    ShowLayout(LayOutSetup(state));
}

void SessionSetupDialog::ShowLayout(const SetupLayout& layout)
{
    SetupControls& c = controls;
    c.groupLabel->setVisible(layout.groupLabel);
    // The same row serves as Exchange or Stock Sector, depending on the layout.
    c.groupLabel->setText(layout.exchangeLabelText ? QStringLiteral("Exchange:") : QStringLiteral("Stock Sector:"));
    c.groupList->setVisible(layout.groupList);
    for (QWidget* w : { static_cast<QWidget*>(c.exchangeList), static_cast<QWidget*>(c.contractList),
             static_cast<QWidget*>(c.dataLine), static_cast<QWidget*>(c.daily), static_cast<QWidget*>(c.intraday) })
        w->setVisible(layout.futuresControls);
    c.symbolLabel->setVisible(layout.symbol);
    c.symbol->setVisible(layout.symbol);
    c.startLabel->setVisible(layout.startingOn);
    c.yearList->setVisible(layout.yearQuarter);
    c.quarterList->setVisible(layout.yearQuarter);
    c.durationLabel->setVisible(layout.duration);
    c.durationList->setVisible(layout.duration);
    c.fileLabel->setVisible(layout.fileName);
    c.fileName->setVisible(layout.fileName);
    c.browse->setVisible(layout.fileName);
    c.startPicker->setVisible(layout.datePickers);
    c.endPicker->setVisible(layout.datePickers);
    c.untilLabel->setVisible(layout.until);
    c.startTime->setVisible(layout.timeLists);
    c.stopTime->setVisible(layout.timeLists);
    c.dataTypeLabel->setVisible(layout.dataType);
    c.stockData->setVisible(layout.dataType);
    c.futureData->setVisible(layout.dataType);
    for (QWidget* w : { static_cast<QWidget*>(c.tickSizeLabel), static_cast<QWidget*>(c.tickSize),
             static_cast<QWidget*>(c.tickValueLabel), static_cast<QWidget*>(c.tickValue) })
        w->setVisible(layout.tickFields);
    c.marginLabel->setVisible(layout.marginLabel);
    c.marginLabel->setText(layout.leverageLabelText ? QStringLiteral("Leverage:") : QStringLiteral("Margin:"));
    c.overnightMargin->setVisible(layout.overnightMargin);
    c.overnightNote->setVisible(layout.overnightMargin);
    c.intradayMargin->setVisible(layout.intradayMargin);
    c.intradayNote->setVisible(layout.intradayMargin);
    c.leverageList->setVisible(layout.leverageList);

    // A row with nothing shown takes no room.
    for (auto& [box, fields] : rows) {
        // isHidden reflects the explicit setVisible calls above, while isVisible would be false
        // for every field before the dialog is shown, as during ShowChoice's measuring.
        bool any = false;
        for (QWidget* field : fields)
            any = any || !field->isHidden();
        box->setVisible(any);
    }
}

void SessionSetupDialog::OnTabChanged()
{
    SetupControls& c = controls;
    // The durations are filled again and the choice re-read from them.
    const int months = MonthsForDurationLabel(c.durationList->currentText().toStdString());
    // The number of months is read before the list is filled again and selected again afterwards,
    // so switching tabs keeps the duration, which is also stored in the choice.
    filling = true;
    Fill(c.durationList, DurationLabels());
    c.durationList->setCurrentIndex(DurationIndexForMonths(months));
    filling = false;
    choice.duration = months;

    const SetupTab tab = static_cast<SetupTab>(CurrentTab());
    // Futures dates are set only when contracts were loaded.
    if (tab == SetupTab::Futures && !futures.contracts.empty()) {
        SetFuturesDates();
        OnContractChanged();
    } else if (tab == SetupTab::Import) {
        // The import tab first shows the remembered margins (or the defaults), then scans the file
        // if its path has changed.
        ShowImportMargins();
        ScanFile(false);
    }
    ApplyLayout();
}

void SessionSetupDialog::LoadFutures()
{
    // The kind follows the Daily or Intraday button, and loading problems go to the settings' log.
    futures = FuturesList::Load(services.folder / FuturesList::FileName,
        Intraday() ? FuturesKind::Intraday : FuturesKind::Daily, &services.settings.Log());
    SetupControls& c = controls;
    filling = true;
    // Keeps the current exchange when the list already had entries; on the first fill it uses the
    // remembered one. When that is not found, the first entry is chosen, or none when the list is
    // empty.
    const QString remembered = c.exchangeList->count() ? c.exchangeList->currentText() : ToQString(choice.exchange);
    c.exchangeList->clear();
    for (const std::string& exchange : futures.exchanges)
        c.exchangeList->addItem(ToQString(exchange));
    const int found = c.exchangeList->findText(remembered);
    c.exchangeList->setCurrentIndex(found >= 0 ? found : (c.exchangeList->count() ? 0 : -1));
    filling = false;
    FillContracts();
}

void SessionSetupDialog::FillContracts()
{
    SetupControls& c = controls;
    const std::string exchange = c.exchangeList->currentText().toStdString();
    const bool intraday = Intraday();
    // Same rule for the contract: the current name if any, else the remembered one, else the first
    // entry.
    const QString remembered = c.contractList->count() ? c.contractList->currentText() : ToQString(choice.future);
    filling = true;
    c.contractList->clear();
    shownContracts.clear();
    // `shownContracts` maps list rows to indexes in `futures.contracts`. Contracts of other
    // exchanges, or with no first date for the current kind, are skipped. If only contracts 1 and
    // 3 match, the map is {1, 3} and list row 1 means contract 3.
    for (size_t i = 0; i < futures.contracts.size(); ++i) {
        const FuturesContract& contract = futures.contracts[i];
        if (contract.exchange != exchange)
            continue;
        if ((intraday ? contract.intradayFirst : contract.dailyFirst) == 0)
            continue;
        c.contractList->addItem(ToQString(contract.name));
        shownContracts.push_back(i);
    }
    const int found = c.contractList->findText(remembered);
    c.contractList->setCurrentIndex(found >= 0 ? found : (c.contractList->count() ? 0 : -1));
    filling = false;
    // Called directly, because the selection change above was made while signals were ignored.
    OnContractChanged();
}

const FuturesContract* SessionSetupDialog::ChosenContract() const
{
    const int index = controls.contractList->currentIndex();
    // nullptr when nothing is selected or the row lies outside the map.
    if (index < 0 || static_cast<size_t>(index) >= shownContracts.size())
        return nullptr;
    return &futures.contracts[shownContracts[static_cast<size_t>(index)]];
}

void SessionSetupDialog::OnExchangeChanged()
{
    FillContracts();
    ApplyLayout();
}

void SessionSetupDialog::OnKindChanged()
{
    // Changing the kind reloads the list for that kind, and the current exchange and contract are
    // kept by name where they still exist.
    LoadFutures();
    if (CurrentTab() == static_cast<int>(SetupTab::Futures) && !futures.contracts.empty())
        SetFuturesDates();
    ApplyLayout();
}

void SessionSetupDialog::OnContractChanged()
{
    SetupControls& c = controls;
    const FuturesContract* contract = ChosenContract();
    if (!contract) {
        c.dataLine->clear();
        return;
    }
    const bool intraday = Intraday();
    const DateValue first = intraday ? contract->intradayFirst : contract->dailyFirst;
    const DateValue last = intraday ? contract->intradayLast : contract->dailyLast;
    c.dataLine->setText(QString::asprintf(DataAvailable, FormatDate(first, 2).c_str(), FormatDate(last, 2).c_str()));
    // The pickers' range is set only when both dates are known; a last date before the first
    // collapses the range to the first day.
    if (first != 0 && last != 0) {
        const QDate from = ToQDate(first);
        const QDate to = ToQDate(last) < from ? from : ToQDate(last);
        c.startPicker->setDateRange(from, to);
        c.endPicker->setDateRange(from, to);
    }
    // Margins come from the contract and from any text stored under the margin prefix plus the
    // contract code.
    const ContractMargins margins = MarginsFor(
        *contract, services.settings.ReadText(std::string(choice_values::MarginPrefix) + contract->code));
    ShowNumber(c.overnightMargin, margins.overnight, 2);
    ShowNumber(c.intradayMargin, margins.intraday, 2);
}

void SessionSetupDialog::SetFuturesDates()
{
    SetupControls& c = controls;
    const bool intraday = Intraday();
    // The remembered dates for the current kind; a date that does not parse (0) leaves its picker
    // as it is.
    const DateValue start = ParseDate(intraday ? choice.ftIntraStartDate : choice.ftDailyStartDate);
    const DateValue stop = ParseDate(intraday ? choice.ftIntraStopDate : choice.ftDailyStopDate);
    if (start != 0)
        c.startPicker->setDate(ToQDate(start));
    if (stop != 0)
        c.endPicker->setDate(ToQDate(stop));
    c.startTime->setCurrentIndex(TimeIndexForMinutes(choice.ftStartTime));
    c.stopTime->setCurrentIndex(TimeIndexForMinutes(choice.ftStopTime));
}

void SessionSetupDialog::ShowImportMargins()
{
    SetupControls& c = controls;
    // A stored 0 shows 400 for the day margin and 5000 for the night margin.
    ShowNumber(c.intradayMargin, choice.fileDayMargin != 0 ? choice.fileDayMargin : ShownDayMargin, 2);
    ShowNumber(c.overnightMargin, choice.fileNightMargin != 0 ? choice.fileNightMargin : ShownNightMargin, 2);
}

void SessionSetupDialog::Browse()
{
    std::optional<std::string> path;
    // A chooser set through SetOpenFileChooser replaces the file dialog; otherwise only an
    // existing file can be chosen.
    if (chooseOpenFile) {
        path = chooseOpenFile();
    } else {
        QFileDialog dialog(this, QString(), controls.fileName->text(), QString::fromLatin1(BrowseFilter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst().toStdString();
    }
    if (!path)
        return;
    controls.fileName->setText(ToQString(*path));
    // A newly chosen file drops the old start and end, and the scan is forced even when the same
    // path was chosen again.
    choice.fileStartDate = 0;
    choice.fileEndDate = 0;
    ScanFile(true);
    ApplyLayout();
}

void SessionSetupDialog::ScanFile(bool force)
{
    SetupControls& c = controls;
    const std::string path = c.fileName->text().trimmed().toStdString();
    // The same file is not read again: a scan of a large file takes a moment.
    if (!force && path == scannedPath)
        return;
    scannedPath = path;
    // The old scan's result is cleared before reading, so a failed read leaves `scanned` false and
    // both first and last dates at 0.
    scanned = false;
    choice.fileFirstDate = 0;
    choice.fileLastDate = 0;
    if (path.empty()) {
        ApplyLayout();
        return;
    }
    // The scan runs on the GUI thread; the wait cursor covers it and is restored straight after.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PreviewResult result = PreviewPriceFile(path, *preview);
    QApplication::restoreOverrideCursor();
    // A scan counts only when it succeeded and found a first date.
    if (result.ok && result.firstDate != 0) {
        scanned = true;
        choice.fileFirstDate = result.firstDate;
        choice.fileLastDate = result.lastDate;
        const QDate first = ToQDate(result.firstDate);
        const QDate last = ToQDate(result.lastDate);
        c.startPicker->setDateRange(first, last);
        c.endPicker->setDateRange(first, last);
        // The remembered range is clamped into the file's dates, and the pickers and time lists
        // show the clamped result.
        const DateRange range
            = ClampRange({ choice.fileStartDate, choice.fileEndDate }, result.firstDate, result.lastDate);
        choice.fileStartDate = range.start;
        choice.fileEndDate = range.end;
        c.startPicker->setDate(ToQDate(range.start));
        c.endPicker->setDate(ToQDate(range.end));
        c.startTime->setCurrentIndex(TimeIndexForMinutes(MinutesOfDay(range.start)));
        c.stopTime->setCurrentIndex(TimeIndexForMinutes(MinutesOfDay(range.end)));
    }
    ApplyLayout();
}

double SessionSetupDialog::ReadNumber(const QLineEdit* field, double whenUnreadable) const
{
    bool ok = false;
    // The typed locale is tried first, then the C locale, so "2.5" is read in a comma locale too.
    // Unparseable text, negatives and values above LargestTypedNumber all give `whenUnreadable`.
    double value = TypedLocale().toDouble(field->text().trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(field->text().trimmed(), &ok);
    if (!ok || value < 0 || value > LargestTypedNumber)
        return whenUnreadable;
    return value;
}

void SessionSetupDialog::ShowNumber(QLineEdit* field, double value, int decimals) const
{
    // Fixed decimals in the typed locale: 400 with 2 decimals shows as "400.00", or "400,00" in a
    // comma locale.
    field->setText(TypedLocale().toString(value, 'f', decimals));
}

void SessionSetupDialog::ShowError(const std::string& text)
{
    // Errors go through the UiHost's message box with the setup caption.
    services.ui.MessageBox(setup_messages::Caption, text, UiHost::BoxKind::Error);
}

} // namespace tickvane
