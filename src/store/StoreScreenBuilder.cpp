/*
 * Builds the store screen and the main screen's store button in code, storing the created widgets
 * in the public fields of the view components. BuildStoreScreen adds the StoreView, then BuildPage
 * makes a page for each group and BuildCell the cells on it. Pages and cells keep the order of the
 * group data, because the views later match them by index. Layout and fixed captions are settled
 * here, while icons, progress, prices and messages are filled in by the views at run time.
 */
#include "store/StoreScreenBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Format.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "store/CharacterIcons.h"
#include "store/CharacterProgressView.h"
#include "store/CharacterView.h"
#include "store/SlidableMask.h"
#include "store/StoreButtonView.h"
#include "store/StoreItemView.h"
#include "store/StoreItemsGroupView.h"
#include "store/StorePageDots.h"
#include "store/StoreView.h"
#include "store/StoreWidgets.h"

namespace kivo {

namespace {

// The store's palette.
const Color kBackdrop = Color::FromHex(0xfdeef4);
const Color kCard = Color::FromHex(0xffffff);
const Color kInk = Color::FromHex(0x2a2d52);
const Color kSoftInk = Color::FromHex(0x7a6f99);
const Color kCellBack = Color::FromHex(0xfff8fb);
const Color kSelected = Color::FromHex(0xffc83d);
const Color kBuy = Color::FromHex(0x4cc26a);
const Color kAds = Color::FromHex(0x8a6cf0);
const Color kClaim = Color::FromHex(0xff8a3d);
const Color kTrack = Color::FromHex(0xe9e0f0);

// Neighbouring cells sit kCell + kCellGap = 306 apart, so a row of three spans 3 * 270 + 2 * 36 =
// 882 of the 1080-wide page.
constexpr int kColumns = 3;
constexpr float kCell = 270;
constexpr float kCellGap = 36;

// Creates one cell and fills in the references of its StoreItemView; type, icon and state follow
// in StoreItemView::Setup. The index counts from 0 along the rows.
StoreItemView& BuildCell(GameObject& page, const CharacterData& data, int index,
                         const Color& groupColor) {
    // Index 4 gives row 1, column 1: x = (1 - 1) * 306 = 0 and y = -306 - 80 = -386, lowered by
    // half a cell to -521. Columns 0 and 2 land at x = -306 and 306.
    const int row = index / kColumns, column = index % kColumns;
    const float x = (static_cast<float>(column) - (kColumns - 1) * 0.5f) * (kCell + kCellGap);
    const float y = -static_cast<float>(row) * (kCell + kCellGap) - 80;
    GameObject& cell = Pinned(page, Format("Cell{0}", index), {0.5f, 0.85f},
                              {kCell + 24, kCell + 24}, {x, y - kCell * 0.5f});
    StoreItemView& view = cell.AddComponent<StoreItemView>();
    // The selection glow sits behind the frame and shows round it.
    GameObject& mark = Pinned(cell, "SelectedMark", {0.5f, 0.5f}, {kCell + 24, kCell + 24});
    view.selectedMarkImage = &Box(mark, kSelected, 64);
    // The glow takes no raycasts, and neither do the backing, icon and badge images below, which
    // leaves taps to the frame's button.
    view.selectedMarkImage->raycastTarget = false;
    GameObject& frame = Pinned(cell, "Frame", {0.5f, 0.5f}, {kCell, kCell});
    view.frameImage = &Box(frame, groupColor, 52);
    // StoreItemView::Awake attaches the tap listener through this reference, so it has to be set
    // before Awake runs.
    view.button = &frame.AddComponent<ui::Button>();
    GameObject& back = Pinned(frame, "Back", {0.5f, 0.5f}, {kCell - 22, kCell - 22});
    Box(back, kCellBack, 42).raycastTarget = false;
    GameObject& icon = Pinned(frame, "Icon", {0.5f, 0.5f}, {kCell - 56, kCell - 56}, {0, 14});
    ui::Image& iconImage = icon.AddComponent<ui::Image>();
    iconImage.preserveAspect = true;
    iconImage.raycastTarget = false;
    view.itemImage = &iconImage;
    // Shown while the cell is closed; the full icon arrives through Setup.
    view.noIconSprite = ui::Sprite::Find(CharacterIcons::SilhouetteName(data.icon));
    // The slot still gets a complete view, because StoreItemsGroupView::Setup demands one cell per
    // entry, empty ones included.
    if (data.type == CharacterType::NONE) {
        // An empty slot: the frame alone, faded.
        iconImage.color = Color::Clear();
        cell.AddComponent<ui::CanvasGroup>().alpha = 0.35f;
    }
    // The claim mark: a small badge in the corner.
    GameObject& unlock = Pinned(frame, "UnlockMark", {1, 1}, {104, 64}, {-30, -18});
    view.UnlockMarkImage = &Box(unlock, kClaim, 32);
    view.UnlockMarkImage->raycastTarget = false;
    Label(Pinned(unlock, "Text", {0.5f, 0.5f}, {104, 64}), "AD", 38, Color::White());
    view.progressSlider =
        &ProgressBar(frame, {0.5f, 0}, {kCell - 80, 24}, {0, 32}, groupColor, kTrack);
    return view;
}

// Creates one page with its headings and cells. The cell objects are listed in data order, since
// the group view's Awake collects the views from that list and Setup pairs them with the entries
// by position.
StoreItemsGroupView& BuildPage(GameObject& content, const StoreGroupData& group, int index) {
    GameObject& page = ui::CreateUiObject(content, Format("Page{0} {1}", index, group.groupName));
    StoreItemsGroupView& view = page.AddComponent<StoreItemsGroupView>();
    const Color color(group.groupColor[0], group.groupColor[1], group.groupColor[2],
                      group.groupColor[3]);
    GameObject& name = Pinned(page, "GroupName", {0.5f, 1}, {900, 110}, {0, -70});
    view.groupName = &Label(name, group.groupName, 84, color);
    GameObject& method = Pinned(page, "HowTheyOpen", {0.5f, 1}, {900, 60}, {0, -140});
    Label(method, group.openMethod == OpenMethod::Coins ? "for coins" : "by level", 44, kSoftInk,
          ui::FontStyle::Normal);
    for (size_t k = 0; k < group.characterDatas.size(); ++k) {
        view.StoreItemViewsObjects.push_back(
            &BuildCell(page, group.characterDatas[k], static_cast<int>(k), color).gameObject());
    }
    return view;
}

}  // namespace

// Puts the StoreView on `screen` itself and fills its references as the widgets are made.
// StoreView::Start reads them, so the layout has to be complete before Start runs.
StoreScreenParts BuildStoreScreen(Scene& scene, GameObject& screen,
                                  const std::vector<StoreGroupData>& groups) {
    (void)scene;
    StoreScreenParts parts;
    ui::Image& backdrop = screen.AddComponent<ui::Image>();
    backdrop.color = kBackdrop;  // also keeps taps from reaching the screens below

    ui::Button& back =
        RoundButton(screen, "BackButton", {0, 1}, {150, 130}, {120, -110}, kCard, "", 0);
    back.targetGraphic = back.GetComponent<ui::Image>();
    Label(Pinned(back.gameObject(), "Arrow", {0.5f, 0.5f}, {150, 130}, {-4, 4}), "<", 96, kInk);
    parts.backButton = &back.gameObject();
    Label(Pinned(screen, "Title", {0.5f, 1}, {500, 130}, {-150, -110}), "Skins", 100, kInk);

    StoreView& view = screen.AddComponent<StoreView>();
    view.backButton = &back;
    parts.view = &view;
    view.characterViewObject =
        &BuildCharacterView(screen, {0.5f, 1}, {0, -570}, kCard, kInk).gameObject();

    // The pages, side by side, one screen wide.
    GameObject& pages = Pinned(screen, "Pages", {0.5f, 0.5f}, {1080, 900}, {0, -330});
    // Clips the neighbouring pages, so that they show only inside this 1080-wide window.
    pages.AddComponent<ui::RectMask>();
    pages.AddComponent<ui::Image>().color = Color::Clear();  // catches drags between cells
    ui::PagedScrollView& snap = pages.AddComponent<ui::PagedScrollView>();
    GameObject& content = ui::CreateUiObject(pages, "Content");
    snap.content = &ui::RectOf(content);
    view.snap = &snap;
    GameObject& dotRow = Pinned(screen, "PageDots", {0.5f, 0}, {600, 40}, {0, 420});
    StorePageDots& dots = dotRow.AddComponent<StorePageDots>();
    dots.pages = &snap;
    dots.currentColor = kInk;
    dots.otherColor = kTrack;
    for (size_t i = 0; i < groups.size(); ++i) {
        // StoreView::BuildPages fills page i from the controller's group i and throws when pages
        // are too few, so `groups` has to match the controller's list in order and number.
        view.storeViewGroupsObjects.push_back(
            &BuildPage(content, groups[i], static_cast<int>(i)).gameObject());
        // Centres the row: four groups put the dots at (0 - 1.5) * 56 = -84, then -28, 28 and 84.
        const float x = (static_cast<float>(i) - static_cast<float>(groups.size() - 1) * 0.5f) * 56;
        GameObject& dot = Pinned(dotRow, Format("Dot{0}", i), {0.5f, 0.5f}, {30, 30}, {x, 0});
        ui::Image& image = Box(dot, kTrack, 30);
        image.raycastTarget = false;
        dots.dots.push_back(&image);
    }

    // The buttons below the pages.
    GameObject& actions = Pinned(screen, "Actions", {0.5f, 0}, {1080, 260}, {0, 230});
    // The two coin buttons are 470 wide with centres at -250 and 250, which leaves 30 between
    // them.
    ui::Button& buy = RoundButton(actions, "OpenRandomButton", {0.5f, 0.5f}, {470, 200}, {-250, 0},
                                  kBuy, "Buy random", 54, {0, 40});
    view.openRandomButton = &buy;
    view.priceText = &Label(Pinned(buy.gameObject(), "Price", {0.5f, 0.5f}, {300, 90}, {30, -40}),
                            "", 70, Color::White());
    Coin(buy.gameObject(), {-100, -40});
    ui::Button& free = RoundButton(actions, "FreeCoinsForAds", {0.5f, 0.5f}, {470, 200}, {250, 0},
                                   kAds, "Free coins", 54, {0, 40});
    view.freeCoinsForAds = &free;
    view.freeCoinsAmountText =
        &Label(Pinned(free.gameObject(), "Amount", {0.5f, 0.5f}, {300, 90}, {30, -40}), "", 70,
               Color::White());
    Coin(free.gameObject(), {-100, -40});
    // Spans -360 to 360 and so overlaps both coin buttons; it starts hidden, and StoreView decides
    // when it shows.
    ui::Button& claim = RoundButton(actions, "OpenCharacterForAds", {0.5f, 0.5f}, {720, 200},
                                    {0, 0}, kClaim, "Unlock with an ad", 64);
    view.openCharacterForAds = &claim;
    claim.gameObject().SetActive(false);
    GameObject& message = Pinned(actions, "NoCharactersToOpenText", {0.5f, 0.5f}, {1000, 200});
    ui::Text& messageText = Label(message, "", 60, kSoftInk);
    // The message stays on one line and shrinks from 60 down to 36 at the least to fit its box.
    messageText.wrap = false;
    messageText.bestFit = true;
    messageText.minFontSize = 36;
    view.noCharactersToOpenText = &messageText;
    message.SetActive(false);
    return parts;
}

// The counter starts empty and the mark hidden; the StoreButtonView receives both through its
// fields.
StoreButtonView& BuildStoreButton(Scene& scene, GameObject& parent) {
    (void)scene;
    ui::Button& button =
        RoundButton(parent, "StoreButton", {0, 0}, {300, 250}, {210, 330}, kCard, "", 0);
    StoreButtonView& view = button.gameObject().AddComponent<StoreButtonView>();
    view.skinsLabel =
        &Label(Pinned(button.gameObject(), "SkinsLabel", {0.5f, 0.5f}, {300, 90}, {0, 45}), "Skins",
               64, kInk);
    view.counterLabel =
        &Label(Pinned(button.gameObject(), "Counter", {0.5f, 0.5f}, {300, 80}, {0, -45}), "", 52,
               kSoftInk, ui::FontStyle::Normal);
    GameObject& mark = Pinned(button.gameObject(), "Notification", {1, 1}, {70, 70}, {-12, -12});
    Box(mark, kClaim, 70).raycastTarget = false;
    Label(Pinned(mark, "Text", {0.5f, 0.5f}, {70, 70}), "!", 52, Color::White());
    view.notification = &mark;
    mark.SetActive(false);
    return view;
}

}  // namespace kivo
