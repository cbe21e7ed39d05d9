#include "menu/PanelStack.h"

#include "engine/core.h"
#include "engine/base.h"
#include "engine/ui.h"

#include <algorithm>
#include <string_view>

namespace menu {

using engine::Object;

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Each pop-up carries a shade of its own; in a stack the one scrim stands in
// for all of them, so that panels behind are dimmed once, not once a panel.
void ShowOwnShade(Object& panel, bool shown) {
    if (Object* shade = panel.FindChild(panel.name() + " Shade"))
        if (auto* image = shade->GetComponent<engine::Image>()) image->enabled = shown;
}

}  // namespace

void PanelStack::Fields(engine::FieldVisitor& v) {
    v.Field("scrim", scrim);
    v.Field("scrimAlpha", scrimAlpha);
    for (size_t i = 0; i < open_.size(); ++i) v.Field("open[" + std::to_string(i) + "]", open_[i]);
}

Object* PanelStack::front() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (Object* o = it->get(); o && o->activeSelf()) return o;
    return nullptr;
}

void PanelStack::PanelChanged(Object& panel, bool open) {
    if (!scrim || panel.parent() != scrim->parent()) return;  // inside another panel: it goes with that one
    std::erase_if(open_, [&](const engine::Ref<Object>& o) { return !o || o.get() == &panel; });
    if (open) open_.emplace_back(&panel);
    else ShowClosers(panel, true);  // as it was, should it open alone next time
    Restack();
}

// Drawing order: the panels behind in the order they were opened, the
// scrim, the front panel.
void PanelStack::Restack() {
    std::erase_if(open_, [](const engine::Ref<Object>& o) { return !o || !o->activeSelf(); });
    Object* top = front();
    for (auto& o : open_) {
        o->SetAsLastSibling();
        ShowClosers(*o, o.get() == top);
        ShowOwnShade(*o, false);
    }
    if (Object* s = scrim.get()) {
        s->SetAsLastSibling();
        s->SetActive(top != nullptr || s->activeSelf());
    }
    if (top) top->SetAsLastSibling();
}

// The round close button of a pop-up, the back button of a slide.
void PanelStack::ShowClosers(Object& panel, bool shown) {
    std::vector<Object*> todo{&panel};
    while (!todo.empty()) {
        Object* o = todo.back();
        todo.pop_back();
        for (Object* c : o->children()) {
            if (EndsWith(c->name(), "CloseButton") || EndsWith(c->name(), "BackButton")) c->SetActive(shown);
            else todo.push_back(c);
        }
    }
}

// The scrim fades in under a first panel and out after the last one closes.
void PanelStack::LateUpdate() {
    Object* s = scrim.get();
    if (!s) return;
    if (std::any_of(open_.begin(), open_.end(), [](const engine::Ref<Object>& o) { return !o || !o->activeSelf(); }))
        Restack();  // a panel switched off by other means
    auto* image = s->GetComponent<engine::Image>();
    if (!image) return;
    const float want = front() ? scrimAlpha : 0.0f;
    const float step = scrimSeconds > 0 ? float(engine::Time::unscaledDeltaTime() / scrimSeconds) * scrimAlpha : 1;
    image->color.a = want > image->color.a ? std::min(want, image->color.a + step) : std::max(want, image->color.a - step);
    image->raycastTarget = want > 0;
    if (want == 0 && image->color.a <= 0) s->SetActive(false);
}

}  // namespace menu
