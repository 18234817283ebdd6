/*
 * Sends mouse events, texts, widths and async states straight to single widgets and reads back
 * what they ran, measured or coloured. The widgets that need the theme or the menu get them
 * through the fixture's store, so a test can change that state and see the widget follow. The
 * button tests record their handlers in a Calls log, whose order shows what ran first. The blur
 * test needs no store and works on images alone.
 */
#include "state/menu_notifier.h"
#include "ui/base/base_when.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/error_text.h"
#include "ui/base/row_exp.h"
#include "ui/base/show_hide.h"
#include "ui/base/txt.h"
#include "ui/base/waiting_bar.h"
#include "ui/modal/blur.h"
#include "ui/theme_applier.h"
#include "ui/window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a button ran, in order.
struct Calls {
    QStringList log;
    // The action keeps a pointer to this object and its own copy of the text. Calls must outlive
    // the button that holds the action, so the tests declare it first.
    Action note(const QString& what) {
        return [this, what] { log << what; };
    }
};

} // namespace

using WidgetsTest = UiTest;

TEST_F(WidgetsTest, ButtonsActOnPressDownAndTheEntityChipOnRelease) {
    Calls calls;
    std::unique_ptr<BtnBase> prim(
        new BtnBase(store, BtnSpec{.submit = calls.note(u"submit"_s),
                                   .onDownD = [&calls](const TapDown&) { calls.log << u"down"_s; },
                                   .onTap = calls.note(u"tap"_s),
                                   .icon = QChar(0xF00C),
                                   .text = u"Save"_s}));
    // No layout gives the button a size here, so it takes its own hint before the mouse events aim
    // at its centre.
    prim->resize(prim->sizeHint());
    QTest::mousePress(prim.get(), Qt::LeftButton);
    // One press runs both handlers, onDownD before submit, while onTap waits for the release.
    EXPECT_EQ(calls.log, (QStringList{u"down"_s, u"submit"_s}));
    QTest::mouseRelease(prim.get(), Qt::LeftButton);
    EXPECT_EQ(calls.log, (QStringList{u"down"_s, u"submit"_s, u"tap"_s}));

    // The chip of a tile: nothing on press, the action on a release inside it, nothing after a drag.
    calls.log.clear();
    std::unique_ptr<BtnEntity> chip(
        new BtnEntity(store, false, new QLabel(u"Oak table"_s), calls.note(u"open"_s)));
    chip->resize(120, 26);
    QTest::mousePress(chip.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(calls.log.isEmpty());
    // A shift of 2 pixels between press and release still counts as a tap.
    QTest::mouseRelease(chip.get(), Qt::LeftButton, {}, QPoint(12, 10));
    EXPECT_EQ(calls.log, QStringList{u"open"_s});
    // The release at (60, 12) is still inside the 120 by 26 chip, so it is the move of 50 pixels
    // that cancels the action, not leaving the chip.
    QTest::mousePress(chip.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(chip.get(), QPoint(60, 12));
    QTest::mouseRelease(chip.get(), Qt::LeftButton, {}, QPoint(60, 12));
    EXPECT_EQ(calls.log, QStringList{u"open"_s});
}

TEST_F(WidgetsTest, DisabledButtonShowsDisabledColoursAndIgnoresPresses) {
    Calls calls;
    std::unique_ptr<BtnBase> btn(
        BtnStd::prim(store, QChar(0xF0C7), u"Save"_s, calls.note(u"save"_s), false, true));
    btn->resize(btn->sizeHint());
    EXPECT_EQ(btn->background(), toQColor(theme().disabledBg));
    EXPECT_EQ(btn->foreground(), toQColor(theme().disabledFg));
    QTest::mouseClick(btn.get(), Qt::LeftButton);
    EXPECT_TRUE(calls.log.isEmpty());

    // Enabling is enough to bring back both the colours and the action. The log then holds a
    // single "save", so the earlier click was dropped and not kept for later.
    btn->setEnabled(true);
    EXPECT_EQ(btn->background(), toQColor(theme().primary));
    EXPECT_EQ(btn->foreground(), toQColor(theme().bg));
    QTest::mouseClick(btn.get(), Qt::LeftButton);
    EXPECT_EQ(calls.log, QStringList{u"save"_s});
}

TEST_F(WidgetsTest, SizesFollowTheButtonTable) {
    // An icon with text takes 120 pixels of width and the large form 144, both 26 high. With
    // narrowText a single letter shrinks to the 26 by 26 of an icon button.
    const struct {
        const char* name;
        BtnBase* btn;
        QSize size;
    } table[] = {
        {"icon and text", BtnStd::text(store, QChar(0xF060), u"Back"_s, {}), {120, 26}},
        {"large", BtnStd::sec(store, QChar(0xF019), u"Export"_s, {}, false, true), {144, 26}},
        {"icon only", BtnIcon::text(store, QChar(0xF00D), {}), {26, 26}},
        {"compact icon", BtnIcon::textFilled(store, QChar(0xF0C1), {}), {22, 22}},
        {"narrow text", new BtnBase(store, BtnSpec{.text = u"A"_s, .narrowText = true}), {26, 26}},
    };
    for (const auto& row : table) {
        EXPECT_EQ(row.btn->sizeHint(), row.size) << row.name;
        // The table holds plain pointers to widgets without a parent, so each is deleted after its
        // check. EXPECT_EQ does not leave the loop, so a wrong size still reaches the delete.
        delete row.btn;
    }
}

TEST_F(WidgetsTest, MenuButtonRunsItsActionThenClosesTheMenuInOnePress) {
    Calls calls;
    // The menu's own entry is not the button pressed below. This call just puts the menu into the
    // shown state, so that its closing can be observed.
    store.notifier(menuProv).show({MenuItems::del({})}, QPointF(10, 10));
    bool menuOpenDuringAction = false;
    std::unique_ptr<BtnBase> item(BtnStd::menuDel(store, [&] {
        // Recorded inside the action, since after the press the menu is closed and the order could
        // no longer be told.
        menuOpenDuringAction = store.read(menuProv).shown;
        calls.log << u"delete"_s;
    }));
    item->resize(item->sizeHint());
    // There is no release in this test: the press alone must run the action, hide the menu and
    // empty its items.
    QTest::mousePress(item.get(), Qt::LeftButton);
    EXPECT_EQ(calls.log, QStringList{u"delete"_s});
    EXPECT_TRUE(menuOpenDuringAction);
    EXPECT_FALSE(store.read(menuProv).shown);
    EXPECT_TRUE(store.read(menuProv).items.isEmpty());
}

TEST_F(WidgetsTest, MoneyTextColours) {
    const Argb styleColor = 0xFF112233;
    const Argb textLight = 0xFF445566;
    // An empty text takes the style's colour even when a flow is given. Without a flow the sign
    // decides, so "-12.50" and "12.50" differ, and with a flow the expected colour is that of the
    // flow kind.
    const struct {
        QString text;
        std::optional<FlowKind> flow;
        Argb expected;
    } table[] = {
        {u""_s, std::nullopt, styleColor},
        {u""_s, FlowKind::incoming, styleColor},
        {u"-12.50"_s, std::nullopt, 0xFFFF8188},
        {u"12.50"_s, std::nullopt, 0xFF00BFB9},
        {u"-12.50"_s, FlowKind::transfer, MoveKindExt::toColor(FlowKind::transfer, textLight)},
        {u"12.50"_s, FlowKind::outgoing, MoveKindExt::toColor(FlowKind::outgoing, textLight)},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Txt::mnyColor(row.text, row.flow, styleColor, textLight), row.expected)
            << row.text.toStdString();
    }
    // A money text recolours when its text changes sign.
    std::unique_ptr<Txt> txt(Txt::mny(store, u"5.00"_s));
    // Drawn in the theme's readable shades of those colours.
    EXPECT_EQ(txt->textStyle().color, theme().shown(Colors::success));
    // The new sign must reach both the text style and the label's palette, which is what the label
    // draws with.
    txt->setText(u"-5.00"_s);
    EXPECT_EQ(txt->textStyle().color, theme().error);
    EXPECT_EQ(txt->palette().color(QPalette::WindowText), toQColor(theme().error));
}

TEST_F(WidgetsTest, TextIsPlainAndElidedAtItsLineLimit) {
    const QString markup = u"<b>Bold & Co</b>"_s;
    std::unique_ptr<Txt> header(Txt::header(store, markup));
    EXPECT_EQ(header->textFormat(), Qt::PlainText);
    // At a width of 1000 the text fits on one line, and it comes back with its tags and ampersand
    // as typed.
    EXPECT_EQ(header->linesFor(1000), QStringList{markup});

    const QString longName = u"Oak side table, natural finish, with two drawers and brass handles"_s;
    std::unique_ptr<Txt> item(Txt::item(store, longName));
    const QStringList lines = item->linesFor(90);
    // An item text stops at two lines, so at 90 pixels the rest of the name is cut and the second
    // line ends in an ellipsis, U+2026.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    std::unique_ptr<Txt> wrapping(Txt::std(store, longName));
    EXPECT_GT(wrapping->linesFor(90).size(), 2);
    // The height is rounded up once, after multiplying: 4 lines at a spacing of 15.3 make 61.2 and
    // so 62, where rounding each line first would give 64.
    EXPECT_EQ(wrapping->heightForWidth(90),
              qCeil(wrapping->linesFor(90).size() * QFontMetricsF(wrapping->font()).lineSpacing()));
}

TEST_F(WidgetsTest, ACutTextEndsInAnEllipsisAndShowsWholeInItsTooltip) {
    const QString longName = u"Oak side table, natural finish, with two drawers and brass handles"_s;
    const QString twoLines = u"Harbour Goods\nNorth Quay, Warehouse 7, Door 12"_s;
    struct Case {
        const char* what;
        Txt* text;
        QString full;
    };
    const Case cases[] = {
        {"two lines", Txt::item(store, longName), longName},
        {"one line", Txt::header(store, longName), longName},
        // A data cell: selectable, on one line, its line breaks shown as spaces.
        {"selectable", Txt::code(store, twoLines, {.sel = true}), twoLines},
    };
    // Shown, so that each resize reaches the text at once.
    QWidget host;
    host.resize(800, 200);
    host.show();
    for (const Case& c : cases) {
        // The pointer owns the text although host becomes its parent. It is deleted at the end of
        // the round while host still lives, which takes it out of host's children, so it is not
        // deleted twice.
        std::unique_ptr<Txt> text(c.text);
        text->setParent(&host);
        text->show();
        QList<bool> told;
        QObject::connect(text.get(), &Txt::cutChanged, [&told](bool cut) { told << cut; });
        // At its hinted width the whole text fits, so nothing is cut, no tooltip is set and no
        // signal is sent.
        text->resize(text->sizeHint());
        EXPECT_FALSE(text->isCut()) << c.what;
        EXPECT_TRUE(text->toolTip().isEmpty()) << c.what;

        text->resize(90, text->height());
        EXPECT_TRUE(text->isCut()) << c.what;
        // text() keeps answering with the whole text while a shortened one is drawn. The tooltip
        // holds it HTML-escaped, so the comparison below escapes it too.
        EXPECT_EQ(text->text(), c.full) << c.what;
        EXPECT_TRUE(text->toolTip().contains(c.full.toHtmlEscaped())) << c.what;
        if (text->opts().sel) {
            // The qualified call reads the string the underlying label holds, which for a
            // selectable text is the shortened line itself.
            const QString shown = text->QLabel::text();
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_FALSE(shown.contains(u'\n'));
            EXPECT_LE(QFontMetricsF(text->font()).horizontalAdvance(shown), 90);
            // If the hint were measured on the shortened text, resizing to it below would leave
            // the text cut for good.
            EXPECT_GT(text->sizeHint().width(), 90) << "measured on the whole text";
        }

        text->resize(text->sizeHint());
        EXPECT_FALSE(text->isCut()) << c.what;
        EXPECT_TRUE(text->toolTip().isEmpty()) << c.what;
        // One signal for each change of state: true when the text is cut at 90 pixels, false when
        // it fits again.
        EXPECT_EQ(told, (QList<bool>{true, false})) << c.what;
    }

    // A tooltip given by the owner stays.
    std::unique_ptr<Txt> owned(Txt::header(store, longName));
    owned->setParent(&host);
    owned->show();
    // Set before the text is cut, so a tooltip that the widget makes for a cut text would
    // overwrite it here.
    owned->setToolTip(u"Mine"_s);
    owned->resize(90, owned->sizeHint().height());
    EXPECT_TRUE(owned->isCut());
    EXPECT_EQ(owned->toolTip(), u"Mine"_s);
}

TEST_F(WidgetsTest, RowExpSharesTheWidthAfterTheFirstChild) {
    auto* first = new QLabel(u"Label"_s);
    auto* second = new QLabel(u"a long second child"_s);
    auto* third = new QLabel(u"c"_s);
    RowExp row({first, second, third}, true);
    row.resize(600, 40);
    row.show();
    // Delivers the waiting layout events, so that the children have their final widths when they
    // are read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(first->width(), first->sizeHint().width());
    // Equal up to the odd pixel left over.
    EXPECT_LE(std::abs(second->width() - third->width()), 1);
    // 20 of the 600 pixels go to spacing. A first child of 40 pixels would leave 540 for the other
    // two, 270 each.
    EXPECT_EQ(first->width() + second->width() + third->width() + 20, 600);
}

TEST_F(WidgetsTest, ShowHideStartsShownAndFlipsOnEachToggle) {
    QList<bool> built;
    std::function<void()> toggle;
    // The builder runs once while the holder is constructed, which fills toggle before its first
    // use. Two toggles then make three builds in all.
    ShowHide holder([&](bool shown, const std::function<void()>& flip) -> QWidget* {
        built << shown;
        toggle = flip;
        return new QLabel(shown ? u"shown"_s : u"hidden"_s);
    });
    EXPECT_TRUE(holder.isShownFlag());
    toggle();
    toggle();
    EXPECT_EQ(built, (QList<bool>{true, false, true}));
}

TEST_F(WidgetsTest, AsyncViewsForEveryState) {
    const auto valueView = [](const QString& value) -> QWidget* { return new QLabel(value); };
    // Wraps each view in a unique_ptr, since baseWhen returns a widget that nobody else owns here.
    const auto make = [&](const AsyncState<Res<QString>>& state, const WhenOpts& opts = {}) {
        return std::unique_ptr<QWidget>(baseWhen(store, state, valueView, opts));
    };
    EXPECT_NE(dynamic_cast<WaitingBar*>(make(AsyncState<Res<QString>>::loading()).get()), nullptr);
    EXPECT_NE(dynamic_cast<ErrorText*>(make(AsyncState<Res<QString>>::error(u"Boom"_s)).get()), nullptr);
    // An error can come from the async state or from a finished result that holds one, and both
    // must show as an ErrorText.
    EXPECT_NE(dynamic_cast<ErrorText*>(make(AsyncState<Res<QString>>::data(resErr(u"Failed"_s))).get()),
              nullptr);
    const auto nothing = make(AsyncState<Res<QString>>::data(resNull()));
    // A null result still gives a widget, but one with a maximum size of zero, so it takes no room
    // in a layout.
    EXPECT_EQ(nothing->maximumSize(), QSize(0, 0));
    const auto value = make(AsyncState<Res<QString>>::data(resOk(u"Ready"_s)));
    EXPECT_EQ(static_cast<QLabel*>(value.get())->text(), u"Ready"_s);
    // errBuilder answering nothing keeps the error text; its own answer replaces it.
    EXPECT_NE(dynamic_cast<ErrorText*>(
                  make(AsyncState<Res<QString>>::data(resErr(u"Failed"_s)),
                       WhenOpts{.errBuilder = [](QWidget*) { return static_cast<QWidget*>(nullptr); }})
                      .get()),
              nullptr);
    const auto replaced =
        make(AsyncState<Res<QString>>::data(resErr(u"Failed"_s)),
             WhenOpts{.errBuilder = [](QWidget*) -> QWidget* { return new QLabel(u"Offline"_s); }});
    EXPECT_EQ(static_cast<QLabel*>(replaced.get())->text(), u"Offline"_s);

    // The value may also come without a Res around it, in which case it goes to the view builder
    // directly.
    const std::unique_ptr<QWidget> plain(baseWhen(store, AsyncState<QString>::data(u"Plain"_s), valueView));
    EXPECT_EQ(static_cast<QLabel*>(plain.get())->text(), u"Plain"_s);
}

TEST(Blur, KeepsAFlatColourAndSpreadsAPointEvenly) {
    QImage flat(40, 30, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(0xA6, 0x7D, 0xE8));
    // The whole image is compared, edges included, so the blur must not mix in darker or
    // transparent pixels from outside the border.
    EXPECT_EQ(Blur::gaussian(flat, 2), flat);

    // With 41 pixels a side, (20, 20) is the exact centre and the spread can be compared on both
    // sides of it.
    QImage point(41, 41, QImage::Format_ARGB32_Premultiplied);
    point.fill(Qt::black);
    point.setPixelColor(20, 20, Qt::white);
    const QImage spread = Blur::gaussian(point, 2);
    const int centre = qRed(spread.pixel(20, 20));
    EXPECT_GT(centre, 0);
    // Integer division gives 63, so the white point must have passed on more than three quarters
    // of its brightness.
    EXPECT_LT(centre, 255 / 4);
    for (const int d : {1, 2, 3, 4}) {
        const int right = qRed(spread.pixel(20 + d, 20));
        EXPECT_EQ(right, qRed(spread.pixel(20 - d, 20))) << d;
        // Rows are blurred before columns, each pass rounding: the two directions agree within one step.
        EXPECT_LE(std::abs(right - qRed(spread.pixel(20, 20 + d))), 1) << d;
        // Going outwards, no pixel is brighter than the one before it.
        EXPECT_LE(right, qRed(spread.pixel(20 + d - 1, 20))) << d;
    }
    // Ten pixels from the centre nothing of the point may be left.
    EXPECT_EQ(qRed(spread.pixel(20 + 10, 20)), 0);
}

TEST_F(WidgetsTest, ApplierFollowsTheThemeInPaletteAndNativeControls) {
    // The applier sets the palette as soon as it is made, which the next check relies on, as no
    // theme change has happened yet.
    ThemeApplier applier(store);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), toQColor(AppTheme::light().canvas));
    setDark(true);
    const AppTheme dark = AppTheme::dark();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), toQColor(dark.canvas));
    EXPECT_EQ(QApplication::palette().color(QPalette::PlaceholderText), toQColor(dark.textHint.color));
    QLineEdit field;
    // The field is never shown, so it is polished by hand to take on the application's style
    // before its colours and font are read.
    field.ensurePolished();
    EXPECT_EQ(field.palette().color(QPalette::Base), toQColor(dark.input));
    // QFontInfo tells the family really in use, where the font itself would just repeat the one
    // asked for.
    EXPECT_EQ(QFontInfo(field.font()).family(), Fonts::monoFamily());
    // The palette belongs to the whole application, so the theme goes back to light while the
    // applier still lives to carry it over.
    setDark(false);
}
