// SPDX-License-Identifier: MIT
// Writes the page from Form1's one description, at build time (under node):
//
//   form1-page TEMPLATE INDEX_HTML STYLE_TEMPLATE STYLE FORM1_JSON
//
// index.html is TEMPLATE with the form's markup in place of @FORM1@, the application's title in
// place of @TITLE@, the report's button caption in place of @REPORT_BUTTON@ and the rules the page
// realises (the keyboard and focus tables, the report box's keys, the line breaks a field cuts
// at) in place of @RULES@. The style is STYLE_TEMPLATE with the places and sizes of the
// window and its controls in place of @FORM1@, and the viewport the window fits in, as a media
// query, in place of @FITS@: where it fits, the page shows the window as described; where it
// does not (a phone, a high zoom), one column in tab order. form1.json is the description as the
// page's test reads it, with each control's accessible name and the keyboard table. The markup
// lists the controls in tab order, each label just before the field it names, so that the
// keyboard and a screen reader meet them in the order the window has them, with no tabindex.
#include "calc/json_text.h"
#include "ui/accessibility.h"
#include "ui/first_line.h"
#include "ui/form1_description.h"
#include "ui/keyboard.h"
#include "ui/report_text.h"
#include "ui/title_rule.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Texts of the description go into markup as text, never as markup.
std::string escapedHtml(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string escapedJson(std::string_view text)
{
    std::string out;
    calc::appendJsonString(out, text);
    return out;
}

void appendControl(std::string& html, const ui::FormDescription& form, const ui::ControlDescription& c)
{
    const std::string name = escapedHtml(ui::accessibleName(form, c));
    const std::string id = escapedHtml(c.name);
    switch (c.kind) {
    case ui::ControlKind::Label:
        html += "<label id=\"" + id + "\" class=\"label\"";
        if (!c.labelFor.empty())
            html += " for=\"" + escapedHtml(c.labelFor) + "\"";
        html += ">" + escapedHtml(c.caption) + "</label>\n";
        break;
    case ui::ControlKind::Edit:
        html += "<input id=\"" + id + "\" class=\"edit\" type=\"text\" autocomplete=\"off\" spellcheck=\"false\""
                " autocapitalize=\"off\"";
        if (c.readOnly)
            html += " readonly";
        html += " aria-label=\"" + name + "\"";
        if (!c.accessibleDescription.empty())
            html += " aria-description=\"" + escapedHtml(c.accessibleDescription) + "\"";
        html += ">\n";
        break;
    case ui::ControlKind::Button:
        html += "<button id=\"" + id + "\" class=\"button\" type=\"button\"";
        if (ui::accessibleName(form, c) != c.caption)
            html += " aria-label=\"" + name + "\"";
        if (!c.accessibleDescription.empty())
            html += " aria-description=\"" + escapedHtml(c.accessibleDescription) + "\"";
        html += ">" + escapedHtml(c.caption) + "</button>\n";
        break;
    }
}

std::string formMarkup(const ui::FormDescription& form)
{
    std::string html;
    for (const ui::ControlDescription* c : ui::readingOrder(form))
        appendControl(html, form, *c);
    return html;
}

std::string px(int value)
{
    return std::to_string(value) + "px";
}

// Around the window, where it stands as described.
constexpr int kPageMargin = 16;

// The viewport the described window fits in, with its margin.
std::string fitsQuery(const ui::FormDescription& form)
{
    return "(min-width: " + px(form.bounds.width + 2 * kPageMargin) + ") and (min-height: "
           + px(form.bounds.height + 2 * kPageMargin) + ")";
}

std::string formPlaces(const ui::FormDescription& form)
{
    std::string css = "  /* Generated from Form1's description by form1-page. */\n";
    // The font's height as the description gives it (negative: the characters without their
    // internal leading) is what CSS calls the font size; the report has the window's font.
    css += "  body { padding: " + px(kPageMargin) + "; font-size: "
           + px(form.fontHeight < 0 ? -form.fontHeight : form.fontHeight) + "; }\n";
    css += "  .form { width: " + px(form.bounds.width) + "; height: " + px(form.bounds.height) + "; }\n";
    int right = 0;
    int bottom = 0;
    for (const ui::ControlDescription& c : form.controls) {
        css += "  #" + std::string(c.name) + " { left: " + px(c.bounds.left) + "; top: " + px(c.bounds.top)
               + "; width: " + px(c.bounds.width) + "; height: " + px(c.bounds.height) + "; }\n";
        right = std::max(right, c.bounds.left + c.bounds.width);
        bottom = std::max(bottom, c.bounds.top + c.bounds.height);
    }
    // The area the controls occupy, in which they are placed.
    css += "  .controls { width: " + px(right) + "; height: " + px(bottom) + "; }\n";
    return css;
}

std::string fontFamily(const ui::FormDescription& form)
{
    std::string family = "\"" + std::string(form.fontName) + "\"";
    for (const std::string_view font : ui::standInFonts(form))
        family += ", \"" + std::string(font) + "\"";
    return family + ", sans-serif";
}

std::string quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

std::string modifiersJson(unsigned modifiers)
{
    std::string json = "[";
    for (const ui::Modifiers modifier : ui::kModifierOrder) {
        if (modifiers & modifier)
            json += (json.size() > 1 ? "," : "") + quoted(ui::modifierName(modifier));
    }
    return json + "]";
}

// The keyboard and focus table, one row per rule.
std::string keyboardJson()
{
    std::string json = "[";
    for (const ui::KeyRule& rule : ui::keyboardRules()) {
        json += std::string(json.size() > 1 ? ",\n" : "\n") + "{\"kind\":" + quoted(ui::kindName(rule.kind))
                + ",\"key\":" + quoted(ui::keyName(rule.key)) + ",\"modifiers\":" + modifiersJson(rule.modifiers)
                + ",\"action\":" + quoted(ui::actionName(rule.action)) + "}";
    }
    return json + "\n]";
}

// Where the focus goes from each control the keyboard reaches, in tab order, and the kind the
// keyboard table knows it by.
std::string focusJson(const ui::FormDescription& form)
{
    std::string json = "[";
    for (const ui::ControlDescription* c : ui::tabOrder(form)) {
        json += std::string(json.size() > 1 ? ",\n" : "\n") + "{\"name\":" + quoted(c->name)
                + ",\"kind\":" + quoted(ui::kindName(c->kind));
        for (const ui::KeyAction action : {ui::KeyAction::FocusNext, ui::KeyAction::FocusPrevious})
            json += "," + quoted(ui::actionName(action)) + ":" + quoted(ui::focusAfter(form, *c, action).name);
        json += "}";
    }
    return json + "\n]";
}

// The kinds of control and the ways of getting the focus on which a control selects its text.
std::string selectsAllJson()
{
    using enum ui::FocusReason;
    const std::pair<ui::FocusReason, const char*> reasons[] = {
        {Keyboard, "Keyboard"}, {Mouse, "Mouse"}, {Program, "Program"}, {Reactivation, "Reactivation"}};
    std::string json = "[";
    for (const ui::ControlKind kind : {ui::ControlKind::Label, ui::ControlKind::Edit, ui::ControlKind::Button}) {
        for (const auto& [reason, name] : reasons) {
            if (ui::selectsAllOnFocus(kind, reason))
                json += (json.size() > 1 ? "," : "") + std::string("{\"kind\":") + quoted(ui::kindName(kind))
                        + ",\"reason\":" + quoted(name) + "}";
        }
    }
    return json + "]";
}

// The report box's keys, one row per rule.
std::string reportKeysJson()
{
    std::string json = "[";
    for (const ui::ReportKeyRule& rule : ui::reportKeyRules()) {
        json += std::string(json.size() > 1 ? ",\n" : "\n") + "{\"key\":" + quoted(ui::reportKeyName(rule.key))
                + ",\"modifiers\":" + modifiersJson(rule.modifiers)
                + ",\"action\":" + quoted(ui::reportActionName(rule.action)) + "}";
    }
    return json + "\n]";
}

// The rules the page realises without the core, so that they hold while it loads and if it
// cannot: the keyboard's and the focus's, the report box's keys, and which UTF-16 units end a
// field's line.
std::string rulesJson(const ui::FormDescription& form)
{
    std::string lineBreaks;
    for (unsigned unit = 0; unit <= 0xffff; ++unit) {
        if (ui::isLineBreak(static_cast<char16_t>(unit)))
            lineBreaks += (lineBreaks.empty() ? "" : ",") + std::to_string(unit);
    }
    std::string modifiers;
    for (const ui::Modifiers modifier : ui::kModifierOrder)
        modifiers += (modifiers.empty() ? "" : ",") + quoted(ui::modifierName(modifier));
    return "{\"modifiers\":[" + modifiers + "],\n\"keyboard\":" + keyboardJson() + ",\n\"focus\":" + focusJson(form) + ",\n\"firstFocus\":"
           + quoted(ui::firstFocus(form).name) + ",\n\"selectsAll\":" + selectsAllJson()
           + ",\n\"reportKeys\":" + reportKeysJson() + ",\n\"lineBreaks\":[" + lineBreaks + "]}";
}

std::string formJson(const ui::FormDescription& form, std::string_view title)
{
    std::ostringstream json;
    const auto bounds = [](const ui::Bounds& b) {
        return "{\"left\":" + std::to_string(b.left) + ",\"top\":" + std::to_string(b.top)
               + ",\"width\":" + std::to_string(b.width) + ",\"height\":" + std::to_string(b.height) + "}";
    };
    json << "{\"name\":" << escapedJson(form.name) << ",\"caption\":" << escapedJson(form.caption)
         << ",\"title\":" << escapedJson(title) << ",\"bounds\":" << bounds(form.bounds) << ",\"controls\":[";
    bool first = true;
    for (const ui::ControlDescription& c : form.controls) {
        json << (first ? "\n" : ",\n") << "{\"name\":" << escapedJson(c.name) << ",\"kind\":\"" << ui::kindName(c.kind)
             << "\",\"bounds\":" << bounds(c.bounds) << ",\"caption\":" << escapedJson(c.caption)
             << ",\"tabOrder\":" << c.tabOrder << ",\"readOnly\":" << (c.readOnly ? "true" : "false")
             << ",\"accessibleName\":" << escapedJson(c.accessibleName)
             << ",\"spokenName\":" << escapedJson(ui::accessibleName(form, c))
             << ",\"accessibleDescription\":" << escapedJson(c.accessibleDescription)
             << ",\"labelFor\":" << escapedJson(c.labelFor) << ",\"onClick\":" << escapedJson(c.onClick) << "}";
        first = false;
    }
    json << "\n],\"keyboard\":" << keyboardJson() << "}\n";
    return json.str();
}

std::string replaced(std::string text, std::string_view marker, std::string_view by)
{
    const auto at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), by);
    return text;
}

std::string replacedAll(std::string text, std::string_view marker, std::string_view by)
{
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + by.size()))
        text.replace(at, marker.size(), by);
    return text;
}

// A template's text, when it has every marker.
std::optional<std::string> readTemplate(const char* path, std::initializer_list<std::string_view> markers)
{
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        std::cerr << "form1-page: cannot read " << path << "\n";
        return std::nullopt;
    }
    for (std::string_view marker : markers) {
        if (text.find(marker) == std::string::npos) {
            std::cerr << "form1-page: " << path << " has no " << marker << "\n";
            return std::nullopt;
        }
    }
    return text;
}

bool writeFile(const char* path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    out.close();
    if (!out) {
        std::cerr << "form1-page: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::cerr << "usage: form1-page TEMPLATE INDEX_HTML STYLE_TEMPLATE STYLE FORM1_JSON\n";
        return 2;
    }
    const std::optional<std::string> page = readTemplate(argv[1], {"@FORM1@", "@TITLE@", "@RULES@", "@REPORT_BUTTON@"});
    const std::optional<std::string> style = readTemplate(argv[3], {"@FORM1@", "@FITS@", "@FONT@"});
    if (!page || !style)
        return 1;
    // The page goes by the program's name, as the window's application does by its executable's.
    const std::u16string title16 = ui::applicationTitle(u"rechner", u"/", [](std::u16string_view text) {
        std::u16string lower(text);
        for (char16_t& c : lower) {
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        }
        return lower;
    });
    // The name is ASCII, and so is its title.
    const std::string title(title16.begin(), title16.end());

    const ui::FormDescription& form = ui::form1Description();
    std::string html = replaced(*page, "@FORM1@", formMarkup(form));
    html = replacedAll(html, "@TITLE@", escapedHtml(title));
    html = replaced(html, "@CAPTION@", escapedHtml(form.caption));
    // A data block: the policy runs no script of the page's own text, and this is none.
    html = replaced(html, "@RULES@", rulesJson(form));
    html = replaced(html, "@REPORT_BUTTON@", escapedHtml(ui::utf8FromUtf16(ui::kReportButton)));
    std::string css = replaced(*style, "@FORM1@", formPlaces(form));
    css = replacedAll(css, "@FITS@", fitsQuery(form));
    css = replaced(css, "@FONT@", fontFamily(form));
    return writeFile(argv[2], html) && writeFile(argv[4], css) && writeFile(argv[5], formJson(form, title)) ? 0 : 1;
}
