/*
 * Builds the object trees of the game's user interface in code and wires them to the components
 * that run them. Small helpers at the top make pinned rectangles, cards, labels and buttons; one
 * builder per screen combines them and hands pointers to the parts to that screen's component.
 * BuildGameScreens lays out the canvas, creates the screen roots from back to front, adds the
 * UIController and PopupController, and then calls the builders, whose click listeners hold
 * references to those controllers. It returns the parts that the scene builder still has to tune,
 * connect or fill. BuildStartupScene makes the separate, much smaller scene that shows the title,
 * a status line and an error panel before the next scene.
 */
#include "scene/ScreenLayout.h"

#include <cmath>

#include "core/LocalizationManager.h"
#include "core/LocalizedLabel.h"
#include "core/StartupManager.h"
#include "match/GameManager.h"
#include "match/MatchmakingStatus.h"
#include "match/PlayerPositionView.h"
#include "match/RaceHud.h"
#include "match/StartMatchCountDown.h"
#include "platform/object/Animator.h"
#include "platform/object/Scene.h"
#include "platform/render/NameTag.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "results/CoinView.h"
#include "results/ResultScreen.h"
#include "results/ResultScreenBuilder.h"
#include "screens/CharacterPreview.h"
#include "screens/DevScreen.h"
#include "screens/GameControlTipsView.h"
#include "screens/ImageAnimation.h"
#include "screens/MainScreen.h"
#include "screens/Popup.h"
#include "screens/PopupController.h"
#include "screens/RateController.h"
#include "screens/RateScreen.h"
#include "screens/RectTransformLockPosition.h"
#include "screens/SettingsScreen.h"
#include "screens/StarsView.h"
#include "screens/Touchable.h"
#include "screens/UIController.h"
#include "services/AdsController.h"
#include "store/StoreButtonView.h"
#include "store/StoreScreenBuilder.h"

namespace kivo {

namespace {

using ui::Image;
using ui::RectOf;
using ui::Text;

// The palette: soft pastels with deep ink for text.
constexpr Color kInk = Color::FromHex(0x2b2f55);
constexpr Color kMutedInk = Color::FromHex(0x6b6f94);
constexpr Color kWhite = Color::White();
constexpr Color kCard = Color::FromHex(0xfdfcff);
constexpr Color kGreen = Color::FromHex(0x3ccf6a);
constexpr Color kGreenShade = Color::FromHex(0x23995a);
constexpr Color kOrange = Color::FromHex(0xffb43d);
constexpr Color kOrangeShade = Color::FromHex(0xdc7d1c);
constexpr Color kViolet = Color::FromHex(0x8c6cf0);
constexpr Color kGold = Color::FromHex(0xffc83a);
constexpr Color kCoinShade = Color::FromHex(0xe59a12);
// The shadow and the dim are translucent, so what lies below still shows through: the shadow
// covers 22 per cent of it, the dim 55 per cent.
constexpr Color kShadow = Color(0.16f, 0.12f, 0.32f, 0.22f);
constexpr Color kDim = Color(0.13f, 0.11f, 0.3f, 0.55f);
constexpr Color kRed = Color::FromHex(0xff6b7d);

// Anchors are fractions of the parent, x from left to right and y from bottom to top. Offsets
// count in the same directions, so a part pinned to the top needs a negative y to come down into
// view.
constexpr Vector2 kTop{0.5f, 1};
constexpr Vector2 kBottom{0.5f, 0};
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTopLeft{0, 1};
constexpr Vector2 kTopRight{1, 1};
constexpr Vector2 kLeft{0, 0.5f};
constexpr Vector2 kRight{1, 0.5f};

// A child of `parent` pinned to `anchor`, `size` canvas units, moved by `offset`.
GameObject& Pinned(Scene& scene, GameObject& parent, const std::string& name, Vector2 anchor,
                   Vector2 size, Vector2 offset = {0, 0}) {
    GameObject& object = scene.CreateGameObject(name, &parent.transform());
    RectOf(object).Pin(anchor, size, offset);
    return object;
}

// Later siblings lie over earlier ones, and the builders below rely on it: a shadow is created
// before its face and a veil before its card. Reordering such calls changes what covers what.
GameObject& Stretched(Scene& scene, GameObject& parent, const std::string& name) {
    GameObject& object = scene.CreateGameObject(name, &parent.transform());
    RectOf(object).Stretch();
    return object;
}

// Images let touches through unless `catches` is set, so decoration can't swallow a press meant
// for something behind it. Callers that want a circle, star or gradient leave the radius at 0 and
// set the sprite on the returned image.
Image& Fill(GameObject& object, const Color& color, int radius = 0, bool catches = false) {
    Image& image = object.AddComponent<Image>();
    image.color = color;
    if (radius > 0) {
        // Slicing keeps the corners at their own size and stretches just the middle, so the radius
        // holds whatever the rectangle's proportions.
        image.sprite = ui::shapes::RoundedRect(radius);
        image.type = Image::Type::Sliced;
    }
    image.raycastTarget = catches;
    return image;
}

// A rounded card with its soft shadow below it: the shadow is the first
// child, the returned face the second; both fill `object`.
Image& Card(Scene& scene, GameObject& object, const Color& color, int radius, float lift = 12,
            bool catches = false) {
    GameObject& shadow = Stretched(scene, object, "Shadow");
    // The insets run left, bottom, right, top, and a negative one reaches outside the parent. With
    // the default lift of 12 the shadow sticks out 2 at the sides and 12 below, and starts 8 below
    // the top edge, so it shows as if lit from above.
    RectOf(shadow).Stretch(-2, -lift, -2, lift - 4);
    Fill(shadow, kShadow, radius);
    GameObject& face = Stretched(scene, object, "Face");
    // Touches are caught by the face alone; the shadow that sticks out below the card lets them
    // pass.
    return Fill(face, color, radius, catches);
}

// The text starts empty: the caller sets it, or Localized attaches a key.
Text& Label(Scene& scene, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 size,
            Vector2 offset, float fontSize, const Color& color = kInk,
            ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter) {
    GameObject& object = Pinned(scene, parent, name, anchor, size, offset);
    Text& text = object.AddComponent<Text>();
    text.fontSize = fontSize;
    text.fontStyle = ui::FontStyle::Bold;
    text.alignment = alignment;
    text.color = color;
    // A label often lies on a button's face, so it must not take the press itself.
    text.raycastTarget = false;
    // Text too long for its box shrinks down to 60 per cent of the wanted size, for example from
    // 100 to 60, which leaves room for longer translations.
    text.bestFit = true;
    text.minFontSize = fontSize * 0.6f;
    return text;
}

// A label that shows the table's text for `key`.
Text& Localized(Scene& scene, GameObject& parent, const std::string& key, Vector2 anchor,
                Vector2 size, Vector2 offset, float fontSize, const Color& color = kInk,
                ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter) {
    // The key doubles as the object's name, so a label that is looked up by another name has to be
    // made with Label and given its LocalizedLabel separately, as the result headline is.
    Text& text = Label(scene, parent, key, anchor, size, offset, fontSize, color, alignment);
    text.gameObject().AddComponent<LocalizedLabel>().localization.key = key;
    return text;
}

// Shows the same text as `source` (a title's shade under it).
class EchoText : public Component {
  public:
    // May be unset or gone; the shade then keeps the text it has.
    Ref<Text> source;

    // Copied again on each call, because the front text gets its content after Headline has built
    // the pair and may change while it is shown, as the countdown does. Only the text is copied;
    // colour and size stay the shade's own.
    void LateUpdate() override {
        Text* from = source.get();
        Text* to = GetComponent<Text>();
        if (from && to) {
            to->text = from->text;
        }
    }
};

// A text with a darker copy a little below it, for titles over the sky.
Text& Headline(Scene& scene, GameObject& parent, const std::string& name, Vector2 anchor,
               Vector2 size, Vector2 offset, float fontSize, const Color& shade,
               const std::string& key = "") {
    // The shade is made first so that it lies behind, and it sits 7 per cent of the font size
    // lower: about 16 units for the title's size of 230. Both labels share the box and font size,
    // so best fit shrinks them alike.
    Text& back = Label(scene, parent, name + "Shade", anchor, size,
                       offset + Vector2(0, -fontSize * 0.07f), fontSize, shade);
    Text& front = Label(scene, parent, name, anchor, size, offset, fontSize, kWhite);
    back.gameObject().AddComponent<EchoText>().source = &front;
    if (!key.empty()) {
        // The key goes on the front label alone; the shade follows through EchoText.
        front.gameObject().AddComponent<LocalizedLabel>().localization.key = key;
    }
    return front;
}

// A raised rounded button: a darker base under a coloured face, the whole
// rectangle pressable. The button sits on `object`, tinting the face.
ui::Button& RaisedButton(Scene& scene, GameObject& object, const Color& face, const Color& base,
                         int radius) {
    // Three layers from back to front: the shadow reaches 16 below the object, the base 10, and
    // the face fills it exactly. The 10 units of base left showing give the button its raised
    // edge.
    GameObject& shadow = Stretched(scene, object, "Shadow");
    RectOf(shadow).Stretch(-2, -16, -2, 10);
    Fill(shadow, kShadow, radius);
    GameObject& bottom = Stretched(scene, object, "Base");
    RectOf(bottom).Stretch(0, -10, 0, 0);
    Fill(bottom, base, radius);
    GameObject& top = Stretched(scene, object, "Face");
    // The face is the one layer that catches touches, and it is also the graphic the button tints.
    Image& faceImage = Fill(top, face, radius, true);
    ui::Button& button = object.AddComponent<ui::Button>();
    button.targetGraphic = &faceImage;
    button.colors.pressedColor = Color(0.85f, 0.85f, 0.85f, 1);
    return button;
}

ui::Button& TextButton(Scene& scene, GameObject& parent, const std::string& name,
                       const std::string& key, Vector2 anchor, Vector2 size, Vector2 offset,
                       const Color& face, const Color& base, const Color& ink = kWhite,
                       float fontSize = 84) {
    GameObject& object = Pinned(scene, parent, name, anchor, size, offset);
    // The corner radius is 40 per cent of the height, capped at 60: a button 120 high gets 48,
    // while the play button at 210 would get 84 and is held to 60.
    ui::Button& button =
        RaisedButton(scene, object, face, base, static_cast<int>(std::min(size.y * 0.4f, 60.0f)));
    // The text box is 40 narrower and 20 lower than the button, which keeps 20 clear at each side
    // and 10 above and below.
    Localized(scene, object, key, kCentre, size - Vector2(40, 20), {0, 0}, fontSize, ink);
    return button;
}

// A round white button with a symbol on it.
ui::Button& IconButton(Scene& scene, GameObject& parent, const std::string& name,
                       const std::string& glyph, Vector2 anchor, float size, Vector2 offset,
                       const Color& ink = kInk) {
    GameObject& object = Pinned(scene, parent, name, anchor, {size, size}, offset);
    // One less than half the side, for example 74 for a button of 150, so the shape is all but a
    // full circle and the sliced sprite still has a middle to stretch.
    ui::Button& button = RaisedButton(scene, object, kCard, Color::FromHex(0xd9d4f2),
                                      static_cast<int>(size * 0.5f) - 1);
    Text& icon = Label(scene, object, "Icon", kCentre, {size, size}, {0, 4}, size * 0.55f, ink);
    icon.text = glyph;
    icon.fontStyle = ui::FontStyle::Normal;  // the symbols are in the regular face
    return button;
}

// A gold coin: a disc on a darker rim.
GameObject& Coin(Scene& scene, GameObject& parent, Vector2 anchor, float size, Vector2 offset) {
    // The object's name matters: BuildGameScreens looks up the counter's coin as "Coin".
    GameObject& coin = Pinned(scene, parent, "Coin", anchor, {size, size}, offset);
    Image& rim = Fill(coin, kCoinShade);
    rim.sprite = ui::shapes::Circle(128);
    // The face is 78 per cent of the coin and raised by 4 per cent, so the rim is thicker at the
    // bottom. For a coin of 96 that is a face of about 75, with roughly 7 of rim above it and 14
    // below.
    GameObject& face =
        Pinned(scene, coin, "Face", kCentre, {size * 0.78f, size * 0.78f}, {0, size * 0.04f});
    Image& gold = Fill(face, kGold);
    gold.sprite = ui::shapes::Circle(128);
    return coin;
}

// A full-screen veil that keeps touches from what lies below.
void Dim(Scene& scene, GameObject& popup) {
    // Has to be called before the popup's card is created; otherwise the veil would cover the card
    // and take its touches.
    Fill(Stretched(scene, popup, "Dim"), kDim, 0, true);
}

// A popup's card in the middle of the screen with its title.
GameObject& PopupCard(Scene& scene, GameObject& popup, const std::string& titleKey, Vector2 size,
                      Vector2 offset = {0, 0}) {
    GameObject& card = Pinned(scene, popup, "Card", kCentre, size, offset);
    // The face catches touches, so a tap on an empty part of the card ends there.
    Card(scene, card, kCard, 64, 16, true);
    // The title is 320 narrower than the card, 160 at each side. A close button of 120 pinned 80
    // in from the corner reaches 140 inwards, so the two don't meet.
    Localized(scene, card, titleKey, kTop, {size.x - 320, 130}, {0, -110}, 86);
    return card;
}

// Sways its rectangle from side to side (the finger of the control tips).
class Sway : public Component {
  public:
    // The distance to each side of the centre in canvas units, so the whole sweep is twice as
    // wide.
    float amplitude = 150;
    // Seconds for one sweep to both sides and back. Update divides by it, so it must not be zero.
    float period = 1.6f;

    // The resting position is read once, so the rectangle has to be placed before this runs; a
    // later move of x would be overwritten by Update.
    void Awake() override { centre_ = RectOf(*this).anchoredPosition.x; }
    void Update() override {
        // The phase follows the shared clock. With a period of 1.6 the rectangle is at the centre
        // at 0 s, at its furthest right at 0.4 s and at its furthest left at 1.2 s.
        const float phase = static_cast<float>(Time::time()) * 6.2831853f / period;
        RectOf(*this).anchoredPosition.x = centre_ + amplitude * std::sin(phase);
    }

  private:
    float centre_ = 0;
};

struct MainParts {
    MainScreen* screen = nullptr;
    GameObject* coins = nullptr;
};

// The top bar: the settings button at the left, the coins at the right.
CoinView& BuildCoinCounter(Scene& scene, GameObject& canvas) {
    // The counter hangs from the canvas and not from the main screen, so hiding that screen
    // doesn't hide it; UIController gets it as a handle of its own.
    GameObject& coins = Pinned(scene, canvas, "CoinsView", kTopRight, {340, 128}, {-210, -150});
    Card(scene, coins, kCard, 64, 10);
    Coin(scene, coins, kLeft, 96, {62, 2});
    CoinView& view = coins.AddComponent<CoinView>();
    view.coinsCountText =
        &Label(scene, coins, "CoinsCount", kRight, {210, 110}, {-128, 2}, 72, kInk);
    view.coinsCountText->text = "0";
    return view;
}

// Fills the main screen and gives its MainScreen component the parts. The title, the name row and
// the matchmaking box hang from the waiting part and go with it, while the play and store buttons
// and the countdown part are children of the screen itself and are shown or hidden separately.
void BuildMainScreen(Scene& scene, GameObject& mainScreen, GameObject& tips, UIController& ui,
                     CoinView& coins) {
    // Behind everything of the main screen: a soft veil that lifts the
    // buttons off the course, and the darker one of the matchmaking.
    GameObject& background = Stretched(scene, mainScreen, "MainBackground");
    // White leaves the gradient's colours untinted. Neither veil catches touches, so both are
    // purely visual.
    Fill(background, kWhite).sprite =
        ui::shapes::Gradient(Color(0.55f, 0.45f, 0.95f, 0.0f), Color(0.42f, 0.32f, 0.85f, 0.2f));
    ImageAnimation& backgroundFade = background.AddComponent<ImageAnimation>();
    GameObject& matchmakingBackground = Stretched(scene, mainScreen, "MatchmakingBackground");
    Fill(matchmakingBackground, kWhite).sprite =
        ui::shapes::Gradient(Color(0.2f, 0.16f, 0.45f, 0.35f), Color(0.2f, 0.14f, 0.42f, 0.7f));
    ImageAnimation& matchmakingFade = matchmakingBackground.AddComponent<ImageAnimation>();

    MainScreen& main = mainScreen.AddComponent<MainScreen>();
    main.imageAnimation = &backgroundFade;
    main.matchmakingBackgroundAnimation = &matchmakingFade;
    main.coinView = &coins;
    main.tipOnGameStart = &tips;

    // Waiting: the name and the buttons.
    GameObject& waiting = Stretched(scene, mainScreen, "MatchmakingPart");
    main.matchmakingPart = &waiting;
    Text& title = Headline(scene, waiting, "Title", kTop, {900, 260}, {0, -430}, 230,
                           Color::FromHex(0x4b2fa8));
    // The name is not translated, so it is set directly, and EchoText carries it to the shade.
    // Changing the front's colour afterwards leaves the shade's darker violet alone.
    title.text = "KIVO";
    title.color = kViolet;
    // Where the player stands in the levels of this sequence.
    BuildLevelStrip(waiting, 700);
    IconButton(scene, waiting, "SettingsButton", "⚙", kTopLeft, 150, {125, -150})
        .onClick.AddListener([&ui] { ui.OnSettingsClicked(); });

    Localized(scene, waiting, "name_hint", kBottom, {800, 70}, {60, 700}, 46, kWhite);
    // The selected character beside the name, as a player's picture.
    GameObject& avatar = Pinned(scene, waiting, "Avatar", kBottom, {170, 170}, {-350, 590});
    Fill(avatar, kCard).sprite = ui::shapes::Circle(170);
    GameObject& preview = Pinned(scene, avatar, "Character", kCentre, {140, 140}, {0, 0});
    Image& previewImage = Fill(preview, kWhite);
    // Character pictures need not be square; this keeps them from being stretched into the 140 by
    // 140 box.
    previewImage.preserveAspect = true;
    preview.AddComponent<CharacterPreview>().image = &previewImage;
    main.character = &preview;
    // The whole name row takes a tap as one on the field (a larger target).
    GameObject& nameRow = Pinned(scene, waiting, "NameRow", kBottom, {960, 280}, {0, 630});
    nameRow.AddComponent<Touchable>();
    auto& rowTap = nameRow.AddComponent<ui::EventTrigger>();
    GameObject& nameField = Pinned(scene, waiting, "NameField", kBottom, {600, 140}, {90, 590});
    Image& nameFace = Card(scene, nameField, kCard, 70, 10, true);
    ui::InputField& field = nameField.AddComponent<ui::InputField>();
    field.targetGraphic = &nameFace;
    field.characterLimit = 16;
    // The field is selected first and then activated, so the event system and the field agree on
    // who has the focus. Without a current event system the field is still activated.
    rowTap.onPointerClick.AddListener([&field](const ui::PointerEventData&) {
        if (ui::EventSystem* events = ui::EventSystem::current()) {
            events->SetSelectedGameObject(&field.gameObject());
        }
        field.ActivateInputField();
    });
    field.textComponent = &Label(scene, nameField, "Text", kCentre, {500, 110}, {-20, 0}, 70);
    Text& pencil = Label(scene, nameField, "Pencil", kRight, {90, 90}, {-70, 0}, 60, kMutedInk);
    pencil.text = "✎";
    pencil.fontStyle = ui::FontStyle::Normal;
    main.nameInputField = &field;

    // No click listener is added for starting the match here; the button is handed to MainScreen.
    ui::Button& play = TextButton(scene, mainScreen, "PlayButton", "play", kBottom, {580, 210},
                                  {160, 330}, kGreen, kGreenShade, kWhite, 116);
    main.playButton = &play;
    // The play button is the start control: the finger that presses it counts
    // as the runner's press if it stays down into the race.
    auto& start = play.gameObject().AddComponent<ui::EventTrigger>();
    start.onPointerDown.AddListener([&ui](const ui::PointerEventData&) { ui.OnStartPressed(); });
    // A finger that slides off the button withdraws the press, so it doesn't carry over into the
    // race.
    start.onPointerExit.AddListener([&ui](const ui::PointerEventData&) { ui.OnStartCanceled(); });

    // The store button with the count of open characters.
    StoreButtonView& storeView = BuildStoreButton(scene, mainScreen);
    // Relies on BuildStoreButton putting the Button on the same object as the view it returns; the
    // result is used without a check.
    storeView.GetComponent<ui::Button>()->onClick.AddListener([&ui] { ui.ShowStoreScreen(); });
    main.storeButtonHandler = &storeView.gameObject();

    // Matchmaking: the players found so far, with the name part, so it goes
    // when the countdown comes.
    GameObject& status = Pinned(scene, waiting, "MatchmakingStatus", kCentre, {780, 380}, {0, 140});
    Card(scene, status, kCard, 64, 14);
    Localized(scene, status, "matchmaking_title", kTop, {700, 110}, {0, -90}, 66, kMutedInk);
    MatchmakingStatus& matchmaking = status.AddComponent<MatchmakingStatus>();
    matchmaking.matchmakingStatusText =
        &Label(scene, status, "StatusText", kCentre, {700, 200}, {0, -40}, 170, kViolet);
    main.matchmakingStatus = &matchmaking;

    // The countdown.
    GameObject& starting = Stretched(scene, mainScreen, "StartingGamePart");
    // The countdown component sits on the very object that MainScreen holds as its starting part,
    // so showing that part brings up the component with it.
    main.startingGamePart = &starting;
    Headline(scene, starting, "GetReady", kCentre, {900, 140}, {0, 420}, 100, kViolet,
             "countdown_title");
    StartMatchCountDown& countDown = starting.AddComponent<StartMatchCountDown>();
    // Headline returns the front label, so the countdown writes a single text and the shade
    // follows by itself.
    countDown.countDownText =
        &Headline(scene, starting, "CountDownText", kCentre, {600, 420}, {0, 120}, 380, kViolet);
    main.startMatchCount = &countDown;
}

// A white badge rimmed in ink, which reads over the bright sky and over dark
// objects alike; the face fills `object`, the rim stands out around it.
void Badge(Scene& scene, GameObject& object, int radius) {
    GameObject& rim = Stretched(scene, object, "Rim");
    // The rim stands out by 6 on each side, and its radius grows by the same 6, for example from
    // 62 to 68, so the band keeps an even width round the corners.
    RectOf(rim).Stretch(-6, -6, -6, -6);
    Fill(rim, kInk, radius + 6);
    Fill(Stretched(scene, object, "Face"), kCard, radius);
}

// The race: the coins, the place and the level in badges along the top, the
// respawn countdown while the runner is dead, and the control tips at the
// start, which let every touch through to the course.
void BuildGameScreen(Scene& scene, GameObject& gameScreen, GameObject& levelBar, GameObject& tips) {
    // The texts are handed over empty for RaceHud to fill. Nothing created in this method catches
    // touches, so the badges and the respawn panel don't block steering.
    RaceHud& hud = gameScreen.AddComponent<RaceHud>();
    GameObject& coins = Pinned(scene, gameScreen, "Coins", kTopLeft, {290, 130}, {185, -150});
    Badge(scene, coins, 62);
    Coin(scene, coins, kLeft, 92, {64, 0});
    hud.coinsText = &Label(scene, coins, "Count", kRight, {170, 110}, {-100, 0}, 76);

    GameObject& place = Pinned(scene, gameScreen, "Place", kTop, {300, 200}, {0, -165});
    Badge(scene, place, 62);
    Localized(scene, place, "hud_place", kTop, {260, 56}, {0, -40}, 44, kMutedInk);
    Text& placeText = Label(scene, place, "Position", kCentre, {270, 120}, {0, -22}, 100, kViolet);
    place.AddComponent<PlayerPositionView>().currentPositionText = &placeText;

    // Wide enough for the label beside a three-digit level.
    GameObject& level = Pinned(scene, gameScreen, "Level", kTopRight, {330, 130}, {-205, -150});
    Badge(scene, level, 62);
    Localized(scene, level, "hud_level", kLeft, {150, 60}, {95, 0}, 44, kMutedInk);
    hud.levelText = &Label(scene, level, "Number", kRight, {150, 110}, {-85, 0}, 76);
    // The race bar is built by BuildGameScreens and joins the badges here, so RaceHud handles the
    // four of them together.
    hud.badges = {&coins, &place, &level, &levelBar};

    GameObject& respawn = Pinned(scene, gameScreen, "Respawn", kCentre, {600, 340}, {0, 330});
    Fill(respawn, kInk.WithAlpha(0.85f), 64);
    Localized(scene, respawn, "hud_respawn", kTop, {540, 80}, {0, -75}, 60, kWhite);
    hud.respawnCountText =
        &Label(scene, respawn, "Count", kCentre, {300, 190}, {0, -45}, 180, kGold);
    hud.respawnPanel = &respawn;
    // Hidden from the start; RaceHud has the pointer it needs to show the panel.
    respawn.SetActive(false);
    // The runners' name tags keep out of the badges and the panel (and of
    // the control tips' card below).
    for (GameObject* shown : {&coins, &place, &level, &levelBar, &respawn}) {
        shown->AddComponent<NameTagKeepOut>();
    }

    tips.AddComponent<GameControlTipsView>();
    // Over the course ahead, for the first seconds only: the runner runs
    // in the lower third, under it.
    GameObject& panel = Pinned(scene, tips, "Panel", kCentre, {900, 380}, {0, -60});
    // Slightly see-through, so the course stays visible behind the tips.
    Card(scene, panel, kCard.WithAlpha(0.92f), 64, 12);
    panel.AddComponent<NameTagKeepOut>();
    Localized(scene, panel, "tips_title", kTop, {820, 100}, {0, -80}, 64);
    Localized(scene, panel, "tips_text", kBottom, {800, 110}, {0, 80}, 44, kMutedInk).wrap = true;
    // The finger sways along the track; the arrow under it stays put.
    GameObject& track = Pinned(scene, panel, "Track", kCentre, {640, 16}, {0, -10});
    Fill(track, Color::FromHex(0xd9d4f2), 8);
    GameObject& finger = Pinned(scene, panel, "Finger", kCentre, {130, 130}, {0, -10});
    Fill(finger, kViolet).sprite = ui::shapes::Circle(128);
    // The track reaches 320 to each side of its middle. The finger's centre goes out 250 and its
    // radius adds 65, so its edge stops at 315, just inside the end of the track.
    finger.AddComponent<Sway>().amplitude = 250;
    GameObject& arrows = Pinned(scene, finger, "Arrows", kCentre, {130, 130}, {0, 0});
    Text& glyph = Label(scene, arrows, "Glyph", kCentre, {130, 130}, {0, 4}, 84, kWhite);
    glyph.text = "↔";
    glyph.fontStyle = ui::FontStyle::Normal;
    // The arrows are a child of the swaying finger and would move with it without this lock.
    arrows.AddComponent<RectTransformLockPosition>();
}

// The settings popup: haptics and sound switches, and the privacy note.
SettingsScreen& BuildSettings(Scene& scene, GameObject& settings, UIController& ui,
                              PopupController& popups, Animator*& soundToggle) {
    // Besides the returned screen, the animator of the sound switch is handed out through
    // `soundToggle`, because the sound manager that drives it is created later by the scene
    // builder.
    Dim(scene, settings);
    GameObject& card = PopupCard(scene, settings, "settings_title", {880, 880});
    // The cross calls the same handler as the settings button of the main screen, so that handler
    // both opens and closes the popup.
    IconButton(scene, card, "CloseButton", "✕", kTopRight, 120, {-80, -80})
        .onClick.AddListener([&ui] { ui.OnSettingsClicked(); });
    SettingsScreen& screen = settings.AddComponent<SettingsScreen>();
    // Both pictures of the switch are made once, for the screen to swap between on vibroImage.
    screen.vibroOn = ui::shapes::Toggle(true, kGreen);
    screen.vibroOff = ui::shapes::Toggle(false, Color::FromHex(0xc9c5dc));
    // Makes one row, `y` measured from the card's top. The rows are 150 high and 180 apart, at
    // -290 and -470, which leaves a gap of 30.
    auto row = [&](const char* name, const char* key, float y) -> GameObject& {
        GameObject& r = Pinned(scene, card, name, kTop, {760, 150}, {0, y});
        Fill(r, Color::FromHex(0xf1eefc), 40);
        Localized(scene, r, key, kLeft, {460, 120}, {270, 0}, 62, kInk, ui::TextAnchor::MiddleLeft);
        return r;
    };
    GameObject& vibro = row("VibrationRow", "settings_vibration", -290);
    GameObject& vibroToggle = Pinned(scene, vibro, "Toggle", kRight, {200, 112}, {-120, 0});
    Image& vibroImage = Fill(vibroToggle, kWhite, 0, true);
    screen.vibroImage = &vibroImage;
    screen.vibroButton = &vibroToggle.AddComponent<ui::Button>();

    GameObject& sound = row("SoundRow", "settings_sound", -470);
    GameObject& soundObject = Pinned(scene, sound, "SoundToggle", kRight, {200, 112}, {-120, 0});
    Image& soundImage = Fill(soundObject, kWhite, 0, true);
    Animator& animator = soundObject.AddComponent<Animator>();
    // The bool "isSoundEnabled" moves the animator between the two states: false leads from On to
    // Off, true back again. Code that sets or reads the switch depends on these exact names.
    animator.AddState("On");
    animator.AddState("Off");
    animator.AddTransition("On", "Off", "isSoundEnabled", false);
    animator.AddTransition("Off", "On", "isSoundEnabled", true);
    // Has to sit on the animator's object: the scene builder gets the button through the animator
    // to attach the sound manager's click handler.
    soundObject.AddComponent<ui::Button>();
    screen.soundToggle = &animator;
    screen.soundImage = &soundImage;
    soundToggle = &animator;

    ui::Button& privacy =
        TextButton(scene, card, "PrivacyButton", "settings_privacy", kTop, {760, 140}, {0, -680},
                   Color::FromHex(0xe9e3ff), Color::FromHex(0xc9bff2), kViolet, 60);
    // The settings stay open beneath; the note is a popup of its own and closes by itself.
    privacy.onClick.AddListener([&popups] { popups.Open(PopupTitle::Policy); });
    return screen;
}

void BuildPolicy(Scene& scene, GameObject& policy, PopupController& popups) {
    Dim(scene, policy);
    GameObject& card = PopupCard(scene, policy, "policy_title", {820, 700});
    Localized(scene, card, "policy_text", kCentre, {700, 300}, {0, 20}, 50, kMutedInk).wrap = true;
    // The object's name is used by the scene builder, which makes buttons called "OkButton" the
    // default for the keyboard and pad.
    TextButton(scene, card, "OkButton", "ok", kBottom, {420, 150}, {0, 120}, kGreen, kGreenShade)
        .onClick.AddListener([&popups] { popups.Close(PopupTitle::Policy); });
}

// Builds the popup and gives RateScreen its parts; the caller then passes the screen to the
// RateController.
RateScreen& BuildRateScreen(Scene& scene, GameObject& rate) {
    Dim(scene, rate);
    GameObject& card = PopupCard(scene, rate, "rate_title", {900, 1160});
    RateScreen& screen = rate.AddComponent<RateScreen>();
    screen.closeButton = &IconButton(scene, card, "CloseButton", "✕", kTopRight, 120, {-80, -80});
    Localized(scene, card, "rate_text", kTop, {760, 150}, {0, -250}, 50, kMutedInk).wrap = true;

    GameObject& starsRow = Pinned(scene, card, "Stars", kTop, {800, 160}, {0, -440});
    StarsView& stars = starsRow.AddComponent<StarsView>();
    for (int i = 0; i < 5; ++i) {
        // Centres the five stars on the row, 155 apart: the first is at -310, the third at 0 and
        // the last at 310. Each is 150 wide, so 5 remain between neighbours.
        const Vector2 at{(static_cast<float>(i) - 2) * 155, 0};
        // A pale star stays behind each gold one, so the place is still marked while the gold star
        // isn't shown. Only the gold one catches taps.
        GameObject& slot = Pinned(scene, starsRow, "Slot", kCentre, {150, 150}, at);
        Fill(slot, Color::FromHex(0xe3def5)).sprite = ui::shapes::Star(160);
        GameObject& star = Pinned(scene, starsRow, "Star", kCentre, {150, 150}, at);
        Image& gold = Fill(star, kGold, 0, true);
        gold.sprite = ui::shapes::Star(160);
        // The usual press tint is off, so the button leaves the star's colour to StarView.
        star.AddComponent<ui::Button>().transition = ui::Selectable::Transition::None;
        StarView& view = star.AddComponent<StarView>();
        view.image = &gold;
        // Added from left to right, so the index in the list is the star's place in the row.
        stars.stars.push_back(&view);
    }
    screen.starsView = &stars;

    GameObject& reward = Pinned(scene, card, "Reward", kTop, {420, 130}, {0, -640});
    Fill(reward, Color::FromHex(0xfff3d6), 60);
    Coin(scene, reward, kLeft, 90, {70, 0});
    screen.mainText = &Label(scene, reward, "RewardText", kRight, {280, 110}, {-160, 0}, 80,
                             kCoinShade, ui::TextAnchor::MiddleLeft);
    screen.rateButton = &TextButton(scene, card, "RateButton", "rate_button", kBottom, {620, 170},
                                    {0, 300}, kGreen, kGreenShade, kWhite, 90);
    screen.laterButton =
        &TextButton(scene, card, "LaterButton", "later_button", kBottom, {620, 130}, {0, 120},
                    Color::FromHex(0xefecf8), Color::FromHex(0xd2cdea), kMutedInk, 60);
    return screen;
}

void BuildDevScreen(Scene& scene, GameObject& dev, UIController& ui, int levelScenes) {
    // Each level button adds 130 to the height, and the offset drops by half of that, so the top
    // edge stays 310 below the screen's top and the card grows downwards. One level gives a height
    // of 550 at -585, three give 810 at -715.
    GameObject& card = Pinned(scene, dev, "Card", kTop, {1000, 420 + 130.0f * levelScenes},
                              {0, -520 - 65.0f * levelScenes});
    Card(scene, card, kCard.WithAlpha(0.94f), 40, 8, true);
    Localized(scene, card, "dev_title", kTop, {900, 90}, {0, -70}, 56, kMutedInk);
    DevScreen& screen = dev.AddComponent<DevScreen>();
    screen.uiController = &ui;
    screen.stateLabel = &Label(scene, card, "State", kTop, {920, 80}, {0, -150}, 42);
    screen.winButton = &TextButton(scene, card, "WinButton", "dev_win", kTop, {800, 120}, {0, -270},
                                   kViolet, Color::FromHex(0x5d43b8), kWhite, 54);
    // The buttons share one text key, so their order in levelButtons is what tells them apart. The
    // last one ends 95 above the card's lower edge for any number of levels.
    for (int i = 0; i < levelScenes; ++i) {
        ui::Button& b = TextButton(scene, card, "LevelButton", "dev_load_level", kTop, {800, 110},
                                   {0, -400 - 130.0f * i}, Color::FromHex(0xe9e3ff),
                                   Color::FromHex(0xc9bff2), kViolet, 48);
        screen.levelButtons.push_back(&b);
    }
}

// A screen that starts hidden is built in full all the same; its builder works on the inactive
// object.
GameObject& Screen(Scene& scene, GameObject& canvas, const char* name, bool shown) {
    GameObject& screen = Stretched(scene, canvas, name);
    screen.SetActive(shown);
    return screen;
}

}  // namespace

// Pointers in the result refer to objects of `scene` and are of use only as long as it is loaded.
// The calls below depend on their order: roots first, then the controllers that the listeners
// capture, then the contents.
GameScreens BuildGameScreens(Scene& scene, int levelScenes) {
    GameScreens out;
    scene.CreateGameObject("EventSystem").AddComponent<ui::EventSystem>();
    GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<ui::Canvas>();
    ui::CanvasScaler& scaler = canvas.AddComponent<ui::CanvasScaler>();
    // The canvas units used by all sizes and offsets in these layouts: an upright screen of 1080
    // by 2340.
    scaler.referenceResolution = {1080, 2340};
    out.canvas = &canvas;

    // The order in which these roots are created is their stacking order. The coin counter comes
    // after the result screen and so stays above its veil, while the popups and the rate screen
    // cover the counter. Of the screens, the main screen alone starts shown.
    GameObject& gameScreen = Screen(scene, canvas, "GameScreen", false);
    // The race bar from this level to the next, under the badges.
    out.levelProgress = &Pinned(scene, gameScreen, "LevelProgress", kTop, {720, 100}, {0, -330});
    BuildLevelBar(*out.levelProgress);
    GameObject& mainScreen = Screen(scene, canvas, "MainScreen", true);
    GameObject& devScreen = Screen(scene, canvas, "DevScreen", false);
    GameObject& storeScreen = Screen(scene, canvas, "StoreScreen", false);
    GameObject& resultScreen = Screen(scene, canvas, "ResultScreen", false);
    CoinView& coins = BuildCoinCounter(scene, canvas);
    GameObject& popupsRoot = Stretched(scene, canvas, "Popups");
    GameObject& settingsScreen = Screen(scene, popupsRoot, "SettingsScreen", false);
    GameObject& policy = Screen(scene, popupsRoot, "PolicyPopup", false);
    GameObject& rateScreen = Screen(scene, canvas, "RateScreen", false);
    // Created ahead of its contents because MainScreen needs the pointer; BuildGameScreen fills it
    // afterwards.
    GameObject& tips = Screen(scene, gameScreen, "ControlTips", false);

    // Must exist before the builders run, since their listeners capture it by reference.
    UIController& ui = canvas.AddComponent<UIController>();
    ui.gameScreen = &gameScreen;
    ui.mainScreen = &mainScreen;
    ui.devScreen = &devScreen;
    ui.storeScreen = &storeScreen;
    ui.settingsScreen = &settingsScreen;
    ui.rateScreen = &rateScreen;
    ui.coinsViewHandle = &coins.gameObject();
    ui.resultScreenRef = &resultScreen;
    out.uiController = &ui;

    // The popups: the screens themselves at the bottom (no object of their
    // own), settings, and the privacy note over it.
    PopupController& popups = popupsRoot.AddComponent<PopupController>();
    out.popups = &popups;
    // The bottom entry has no popup, so code that walks the list has to allow for a null one.
    popups.rootPopupData = {PopupTitle::SlimesShowcase, nullptr};
    popups.popupsData = {popups.rootPopupData,
                         {PopupTitle::Settings, &settingsScreen.AddComponent<Popup>()},
                         {PopupTitle::Policy, &policy.AddComponent<Popup>()}};

    BuildMainScreen(scene, mainScreen, tips, ui, coins);
    // The status and countdown exist once BuildMainScreen has run, so they are read back from its
    // component after the call and not before.
    MainScreen& main = *mainScreen.GetComponent<MainScreen>();
    out.matchmakingStatus = main.matchmakingStatus.get();
    out.countDown = main.startMatchCount.get();
    BuildGameScreen(scene, gameScreen, *out.levelProgress, tips);
    // Also sets out.soundToggle, which the scene builder uses without a null check.
    BuildSettings(scene, settingsScreen, ui, popups, out.soundToggle);
    BuildPolicy(scene, policy, popups);
    RateScreen& rate = BuildRateScreen(scene, rateScreen);
    // The controller gets an object of its own because the rate screen starts inactive, and the
    // controller must be able to work while that screen is hidden.
    GameObject& rateObject = scene.CreateGameObject("RateController", &canvas.transform());
    out.rateController = &rateObject.AddComponent<RateController>();
    out.rateController->rateScreen = &rate;
    BuildDevScreen(scene, devScreen, ui, levelScenes);

    // Handed out with no contents: the scene builder fills it once the store's content is loaded.
    out.storeScreen = &storeScreen;

    // The result screen: the headline over the reward views and the level strip.
    Dim(scene, resultScreen);
    Text& headline =
        Label(scene, resultScreen, "LevelCompleted", kTop, {1000, 200}, {0, -330}, 120, kViolet);
    // The object is called "LevelCompleted" while the text's key is "results_title"; Localized
    // would have named the object after the key.
    headline.gameObject().AddComponent<LocalizedLabel>().localization.key = "results_title";
    // The result screen is given the rectangle of the counter's coin, or that of the whole counter
    // should the coin not be found.
    Transform* counterCoin = coins.transform().Find("Coin");
    BuildResultScreen(resultScreen, headline,
                      RectOf(counterCoin ? counterCoin->gameObject() : coins.gameObject()));
    // The level system drives the main screen's strip; the result screen sets
    // up its own.
    out.levelStrip = &mainScreen.transform().FindDeep("LevelStrip")->gameObject();
    out.resultScreen = &resultScreen;
    return out;
}

// The scene holds no buttons and so needs no event system. `nextScene` is a name registered with
// the engine, such as the "Game" of RegisterGameScene.
void BuildStartupScene(Scene& scene, const std::string& nextScene) {
    GameObject& localization = scene.CreateGameObject("Localization");
    localization.AddComponent<LocalizationManager>();

    GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<ui::Canvas>();
    canvas.AddComponent<ui::CanvasScaler>().referenceResolution = {1080, 2340};
    GameObject& sky = Stretched(scene, canvas, "Sky");
    Fill(sky, kWhite).sprite =
        ui::shapes::Gradient(Color::FromHex(0xb9a8ff), Color::FromHex(0xffd6e8));
    Headline(scene, canvas, "Title", kCentre, {900, 300}, {0, 250}, 260, kViolet).text = "KIVO";
    StartupManager& startup = canvas.AddComponent<StartupManager>();
    // Set here, while the scene is being built, so the manager knows where to go when it is ready.
    startup.sceneNameToMoveWhenReady = nextScene;
    startup.statusLabel =
        &Label(scene, canvas, "Status", kCentre, {900, 100}, {0, -40}, 60, kWhite);
    GameObject& error = Pinned(scene, canvas, "Error", kCentre, {940, 600}, {0, -420});
    Card(scene, error, kCard, 48, 12);
    Text& errorText = Label(scene, error, "Text", kCentre, {860, 520}, {0, 0}, 44, kInk);
    // An error message keeps its size of 44 and breaks into lines, where the other labels would
    // shrink to fit.
    errorText.wrap = true;
    errorText.bestFit = false;
    // The text is a child of the panel, so a message shows only once the panel is activated; that
    // is why the manager gets both.
    error.SetActive(false);
    startup.errorLabel = &errorText;
    startup.errorPanel = &error;
}

}  // namespace kivo
