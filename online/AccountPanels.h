// The account panels of the main menu, furnished by the online part: the
// menu builds four empty cards ("SaveLoadPanel", "LoginPanel",
// "RegisterPanel", "ResultOfAllPanel", each with a child "<panel>Content"),
// and this fills them and puts the BackendController on an object of its own.
//
// Names scripts and tools use:
//   account: "AccountLoginButton", "AccountRegisterButton", "AccountSaveButton",
//            "AccountLoadButton";
//   login: "LoginUsernameInputfield", "LoginPasswordInputfield", "LoginSubmitButton";
//   register: "RegisterUsernameInputfield", "RegisterPasswordInputfield", "RegisterSubmitButton";
//   result: "ResultOfAllMessage" (the label), and each panel's "<panel>CloseButton".
// Every action button opens the result panel, where its outcome shows.
#pragma once

namespace engine {
class Scene;
}

namespace online {

class BackendController;

// Nothing happens in a scene without the menu's account cards.
BackendController* BuildAccountPanels(engine::Scene& scene);

}  // namespace online
