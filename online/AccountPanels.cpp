/*
 * Fills the menu's four empty account cards with buttons, input fields and a result label, and
 * connects them to a newly created BackendController. A short-lived Builder does the work. It
 * stores the input fields and the label in the controller's own references, so the controller
 * later reads what was typed and writes its answers there. Button handlers reach the menu and the
 * controller through references tested at each press. The cards must exist before
 * BuildAccountPanels runs.
 */
#include "online/AccountPanels.h"

#include "engine/core.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "menu/MainMenuController.h"
#include "menu/MenuLook.h"
#include "online/BackendController.h"

#include <functional>

namespace online {

using engine::Object;
using engine::Ref;
using engine::Scene;
using engine::Vec2;
using menu::MainMenuController;

namespace {

// Lives only while the panels are being built. The handlers stay with the buttons long after that,
// so they must not capture the builder or its members by reference.
struct Builder {
    Scene& s;
    MainMenuController& menu;
    BackendController& backend;

    // Calls the controllers while they still exist.
    std::function<void()> Do(std::function<void(MainMenuController&, BackendController&)> f) {
        // Copies of these references go into the returned handler. If either controller is gone
        // when the button is pressed, the press does nothing.
        Ref<MainMenuController> m(&menu);
        Ref<BackendController> b(&backend);
        return [m, b, f] {
            if (m && b) f(*m, *b);
        };
    }

    void Button(Object& content, const std::string& name, Vec2 at, const char* picture, const char* caption,
                std::function<void()> onClick) {
        menu::WideButton(s, name, content, at, {300, 84}, picture, caption, 30).onClick = std::move(onClick);
    }

    // Adds the picture and the input component to one object and returns the component, so that
    // the caller can keep a reference to it.
    engine::InputField& Field(Object& content, const std::string& name, Vec2 at, const char* placeholder,
                              bool password) {
        Object& o = menu::Element(s, name, content, {0.5f, 0.5f}, at, {560, 84});
        engine::AddImage(o, "ui/account/input_field.svg", true);
        auto& field = o.AddComponent<engine::InputField>();
        field.placeholder = placeholder;
        field.password = password;
        field.maxLength = 24;  // room to type past the rules, so the checks can say what is wrong
        field.fontSize = 34;
        field.padding = 26;
        field.textColor = menu::kInk;
        return field;
    }

    void SaveLoad(Object& content) {
        menu::Caption(s, content, "AccountInfoText", {0, 130}, "Keep your progress safe in your account.", 28,
                      menu::kInk);
        Button(content, "AccountLoginButton", {-170, 30}, "ui/menu/button_wide_blue.svg", "LOG IN",
               Do([](MainMenuController& m, BackendController&) { m.ActivateLoginPanel(true); }));
        Button(content, "AccountRegisterButton", {170, 30}, "ui/menu/button_wide_blue.svg", "REGISTER",
               Do([](MainMenuController& m, BackendController&) { m.ActivateRegisterPanel(true); }));
        Button(content, "AccountSaveButton", {-170, -100}, "ui/button_wide.svg", "SAVE",
               Do([](MainMenuController& m, BackendController& b) {
                   // The result panel is opened before the request, because Save can answer at
                   // once, for example when nobody is logged in.
                   m.ActivateResultOfAllPanel(true);
                   b.Save();
               }));
        Button(content, "AccountLoadButton", {170, -100}, "ui/menu/button_wide_orange.svg", "LOAD",
               Do([](MainMenuController& m, BackendController& b) {
                   // The same order as for saving: Load may also refuse immediately, and its
                   // warning appears on this panel.
                   m.ActivateResultOfAllPanel(true);
                   b.Load();
               }));
    }

    // Builds either form; they differ in prefix, caption and action. The prefix "Login" gives
    // "LoginUsernameInputfield", "LoginPasswordInputfield" and "LoginSubmitButton". The two
    // references belong to the backend controller and are set here, which is how it gets at the
    // typed text.
    void Form(Object& content, const char* prefix, Ref<engine::InputField>& name, Ref<engine::InputField>& password,
              const char* submit, void (BackendController::*action)()) {
        name.Reset(&Field(content, std::string(prefix) + "UsernameInputfield", {0, 90}, "Username", false));
        password.Reset(&Field(content, std::string(prefix) + "PasswordInputfield", {0, -10}, "Password", true));
        Button(content, std::string(prefix) + "SubmitButton", {0, -130}, "ui/button_wide.svg", submit,
               Do([action](MainMenuController& m, BackendController& b) {
                   // Opened first, since the action can end in a warning about the input without
                   // sending anything.
                   m.ActivateResultOfAllPanel(true);
                   (b.*action)();
               }));
    }

    void Result(Object& content) {
        Object& o = menu::Element(s, "ResultOfAllMessage", content, {0.5f, 0.5f}, {0, 10}, {860, 200});
        // The longest sentence (the connection error) fits the card at this size.
        auto& label = menu::Label(o, "", 19);
        label.outline = true;
        // Until this is set, the controller's Show returns without displaying anything.
        backend.ResultOfAllMessage.Reset(&label);
    }
};

// The cards are switched off until opened, so they are looked for among
// all objects, not only the active ones.
Object* Content(Scene& s, const char* panel) {
    // The panel "LoginPanel" has its content in "LoginPanelContent". The first object with that
    // name is taken, so the name has to be unique in the scene.
    const std::string name = std::string(panel) + "Content";
    for (Object* o : s.objects())
        if (o->name() == name) return o;
    return nullptr;
}

}  // namespace

BackendController* BuildAccountPanels(Scene& scene) {
    auto menus = scene.FindComponents<MainMenuController>();
    MainMenuController* menu = menus.empty() ? nullptr : menus.front();
    Object *saveLoad = Content(scene, "SaveLoadPanel"), *login = Content(scene, "LoginPanel"),
           *registration = Content(scene, "RegisterPanel"), *result = Content(scene, "ResultOfAllPanel");
    // All parts are checked before anything is created, so a scene that lacks one of them is left
    // unchanged, with no stray BackendController.
    if (!menu || !saveLoad || !login || !registration || !result) return nullptr;
    auto& backend = scene.CreateObject("BackendController").AddComponent<BackendController>();
    // The builder can be a local variable because the handlers hold their own references and not
    // the builder.
    Builder b{scene, *menu, backend};
    b.SaveLoad(*saveLoad);
    b.Form(*login, "Login", backend.LoginUsernameInputfield, backend.LoginPasswordInputfield, "LOG IN",
           &BackendController::Login);
    b.Form(*registration, "Register", backend.RegisterUsernameInputfield, backend.RegisterPasswordInputfield,
           "REGISTER", &BackendController::Register);
    b.Result(*result);
    return &backend;
}

}  // namespace online
