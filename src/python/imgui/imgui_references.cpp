#include "python/imgui/imgui_references.h"

#include "ui/imgui_ext.h"

#include <imgui/imgui_internal.h>

#include <stdexcept>
#include <string>
#include <unordered_map>

namespace Quorvel::ImGuiModule {

namespace {

// The context's own atlas is told apart from a script's by this number.
constexpr std::uint64_t kContextAtlas = ~std::uint64_t{0};

std::unordered_map<const ImFontAtlas*, std::uint64_t>& scriptAtlases() {
    static std::unordered_map<const ImFontAtlas*, std::uint64_t> atlases;
    return atlases;
}

// Fonts and viewports a script made, by address, so that a pointer to one found in a record or a vector can be
// given back as a reference that shares the script's ownership.
std::unordered_map<const ImFont*, std::weak_ptr<ImFont>>& scriptFonts() {
    static std::unordered_map<const ImFont*, std::weak_ptr<ImFont>> fonts;
    return fonts;
}
std::unordered_map<const ImGuiViewport*, std::weak_ptr<ImGuiViewport>>& scriptViewports() {
    static std::unordered_map<const ImGuiViewport*, std::weak_ptr<ImGuiViewport>> viewports;
    return viewports;
}

[[noreturn]] void gone(const std::string& what) {
    throw std::runtime_error(what);
}

bool liveAtlas(const ImFontAtlas* atlas, std::uint64_t serial) {
    if (serial == kContextAtlas)
        return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().Fonts == atlas;
    const auto found = scriptAtlases().find(atlas);
    return found != scriptAtlases().end() && found->second == serial;
}

bool contextViewport(const ImGuiViewport* viewport) {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (g == nullptr)
        return false;
    for (const ImGuiViewportP* candidate : g->Viewports)
        if (candidate == viewport)
            return true;
    return false;
}

} // namespace

bool contextDrawList(const ImDrawList* list) {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (g == nullptr)
        return false;
    for (const ImGuiWindow* window : g->Windows)
        if (window->DrawList == list || &window->DrawListInst == list)
            return true;
    for (const ImGuiViewportP* viewport : g->Viewports)
        if (viewport->DrawLists[0] == list || viewport->DrawLists[1] == list)
            return true;
    return false;
}

DrawListRef drawListRef(ImDrawList* list) {
    if (const std::uint64_t serial = ImGuiExt::DrawListSerial(list); serial != 0)
        return DrawListRef{list, nullptr, 0, serial};
    if (!contextDrawList(list))
        gone("The draw list no longer exists");
    return DrawListRef{list, ImGui::GetCurrentContext(), ImGui::GetFrameCount(), 0};
}

ImDrawList& liveDrawList(const DrawListRef& ref) {
    if (ref.serial != 0) {
        if (ImGuiExt::DrawListSerial(ref.list) != ref.serial)
            gone("The draw list no longer exists: it was freed after it was submitted, or by its layout node");
        return *ref.list;
    }
    if (ImGui::GetCurrentContext() != ref.context || ImGui::GetFrameCount() != ref.frame)
        gone("The draw list belongs to a GUI frame that is over: get it again in the current frame");
    return *ref.list;
}

FontRef fontRef(ImFont* font) {
    if (const auto found = scriptFonts().find(font); found != scriptFonts().end())
        if (std::shared_ptr<ImFont> owned = found->second.lock())
            return FontRef{font, owned, nullptr, 0};
    if (ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().Fonts != nullptr &&
        ImGui::GetIO().Fonts->Fonts.contains(font))
        return FontRef{font, nullptr, ImGui::GetIO().Fonts, kContextAtlas};
    for (const auto& [atlas, serial] : scriptAtlases())
        if (atlas->Fonts.contains(font))
            return FontRef{font, nullptr, atlas, serial};
    gone("The font no longer exists: its atlas was cleared or destroyed");
}

ImFont& liveFont(const FontRef& ref) {
    if (ref.owned)
        return *ref.font;
    if (!liveAtlas(ref.atlas, ref.atlasSerial))
        gone("The font no longer exists: its atlas was destroyed");
    if (!ref.atlas->Fonts.contains(ref.font))
        gone("The font no longer exists: its atlas was cleared");
    return *ref.font;
}

ViewportRef viewportRef(ImGuiViewport* viewport) {
    if (const auto found = scriptViewports().find(viewport); found != scriptViewports().end())
        if (std::shared_ptr<ImGuiViewport> owned = found->second.lock())
            return ViewportRef{viewport, owned, nullptr, 0};
    if (!contextViewport(viewport))
        gone("The viewport no longer exists");
    return ViewportRef{viewport, nullptr, ImGui::GetCurrentContext(), ImGui::GetFrameCount()};
}

ImGuiViewport& liveViewport(const ViewportRef& ref) {
    if (ref.owned)
        return *ref.viewport;
    if (ImGui::GetCurrentContext() != ref.context || ImGui::GetFrameCount() != ref.frame)
        gone("The viewport belongs to a GUI frame that is over: get it again in the current frame");
    return *ref.viewport;
}

void registerScriptAtlas(const ImFontAtlas* atlas) {
    static std::uint64_t last = 0;
    scriptAtlases()[atlas] = ++last;
}

void unregisterScriptAtlas(const ImFontAtlas* atlas) {
    scriptAtlases().erase(atlas);
}

bool scriptAtlas(const ImFontAtlas* atlas) {
    return scriptAtlases().count(atlas) != 0;
}

FontRef ownedFont() {
    std::shared_ptr<ImFont> font(IM_NEW(ImFont)(), [](ImFont* f) {
        scriptFonts().erase(f);
        IM_DELETE(f);
    });
    scriptFonts()[font.get()] = font;
    return FontRef{font.get(), font, nullptr, 0};
}

ViewportRef ownedViewport() {
    std::shared_ptr<ImGuiViewport> viewport(new ImGuiViewport(), [](ImGuiViewport* v) {
        scriptViewports().erase(v);
        delete v;
    });
    scriptViewports()[viewport.get()] = viewport;
    return ViewportRef{viewport.get(), viewport, nullptr, 0};
}

} // namespace Quorvel::ImGuiModule
