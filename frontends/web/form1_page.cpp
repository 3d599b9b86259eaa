// SPDX-License-Identifier: MIT
// Writes the page from Form1's one description, at build time (under node):
//
//   form1-page TEMPLATE INDEX_HTML STYLE_TEMPLATE STYLE FORM1_JSON
//
// index.html is TEMPLATE with the form's markup in place of @FORM1@, the application's title in
// place of @TITLE@ and the rules the page realises (the keyboard table, the line breaks a field
// cuts at) in place of @RULES@. The style is STYLE_TEMPLATE with the places and sizes of the
// window and its controls in place of @FORM1@, and the viewport the window fits in, as a media
// query, in place of @FITS@: where it fits, the page shows the window as described; where it
// does not (a phone, a high zoom), one column in tab order. form1.json is the description as the
// page's test reads it, with each control's accessible name and the keyboard table. The markup
// lists the controls in tab order, each label just before the field it names, so that the
// keyboard and a screen reader meet them in the order the window has them, with no tabindex.
#include "ui/accessibility.h"
#include "ui/first_line.h"
#include "ui/form1_description.h"
#include "ui/keyboard.h"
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
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + '"';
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
    const auto labelsOf = [&](std::string_view name) {
        for (const ui::ControlDescription& c : form.controls) {
            if (c.kind == ui::ControlKind::Label && c.labelFor == name)
                appendControl(html, form, c);
        }
    };
    for (const ui::ControlDescription* c : ui::tabOrder(form)) {
        labelsOf(c->name);
        appendControl(html, form, *c);
    }
    // What the keyboard never reaches and no label names is shown all the same.
    for (const ui::ControlDescription& c : form.controls) {
        const bool labelOfAField = c.kind == ui::ControlKind::Label && !c.labelFor.empty()
                                   && ui::findControl(form, c.labelFor) != nullptr
                                   && ui::findControl(form, c.labelFor)->tabOrder >= 0;
        if (c.tabOrder < 0 && !labelOfAField)
            appendControl(html, form, c);
    }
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
    return "\"" + std::string(form.fontName) + "\", \"Microsoft Sans Serif\", Tahoma, \"DejaVu Sans\", sans-serif";
}

std::string modifiersJson(unsigned modifiers)
{
    std::string json = "[";
    const std::pair<unsigned, const char*> names[] = {{ui::Shift, "Shift"}, {ui::Ctrl, "Ctrl"}, {ui::Alt, "Alt"}};
    for (const auto& [bit, name] : names) {
        if (modifiers & bit)
            json += std::string(json.size() > 1 ? "," : "") + "\"" + name + "\"";
    }
    return json + "]";
}

// The keyboard and focus table, one row per rule.
std::string keyboardJson()
{
    std::string json = "[";
    for (const ui::KeyRule& rule : ui::keyboardRules()) {
        json += std::string(json.size() > 1 ? ",\n" : "\n") + "{\"kind\":\"" + std::string(ui::kindName(rule.kind))
                + "\",\"key\":\"" + std::string(ui::keyName(rule.key)) + "\",\"modifiers\":"
                + modifiersJson(rule.modifiers) + ",\"action\":\"" + std::string(ui::actionName(rule.action)) + "\"}";
    }
    return json + "\n]";
}

// The rules the page realises without the core, so that they hold while it loads and if it
// cannot: the keyboard's, and which UTF-16 units end a field's line.
std::string rulesJson()
{
    std::string lineBreaks;
    for (unsigned unit = 0; unit <= 0xffff; ++unit) {
        if (ui::isLineBreak(static_cast<char16_t>(unit)))
            lineBreaks += (lineBreaks.empty() ? "" : ",") + std::to_string(unit);
    }
    return "{\"keyboard\":" + keyboardJson() + ",\n\"lineBreaks\":[" + lineBreaks + "]}";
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
    const std::optional<std::string> page = readTemplate(argv[1], {"@FORM1@", "@TITLE@", "@RULES@"});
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
    html = replaced(html, "@RULES@", rulesJson());
    std::string css = replaced(*style, "@FORM1@", formPlaces(form));
    css = replacedAll(css, "@FITS@", fitsQuery(form));
    css = replaced(css, "@FONT@", fontFamily(form));
    return writeFile(argv[2], html) && writeFile(argv[4], css) && writeFile(argv[5], formJson(form, title)) ? 0 : 1;
}
