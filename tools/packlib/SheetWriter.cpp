/*
 * Builds the property list that describes where each picture lies on a sheet's texture.
 * frameListText writes one dictionary per frame and then the metadata, using the small helpers for
 * names and number pairs; it returns the text and writes no file.
 */
#include "SheetWriter.h"

#include <sstream>

namespace pack {

namespace {

// Works character by character, so the & of an entity just added is not escaped again.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// Stream output drops needless decimals: 12.0 becomes "12" and 12.5 stays "12.5".
std::string num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string pair(double a, double b) {
    return "{" + num(a) + "," + num(b) + "}";
}

} // namespace

std::string frameListText(const std::vector<SheetFrame>& frames, const std::string& textureFile, int textureWidth,
                          int textureHeight) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const SheetFrame& f : frames) {
        // A source size of 0 means the frame was not trimmed, so its own size is used.
        const double sw = f.sourceWidth > 0 ? f.sourceWidth : f.width;
        const double sh = f.sourceHeight > 0 ? f.sourceHeight : f.height;
        // Where the trimmed frame lies in the untrimmed one, top-left origin.
        const double cx = (sw - f.width) / 2 + f.offsetX;
        // The offset runs from centre to centre with y upwards, hence the minus for a top-left
        // origin. A 60x40 frame from a 100x80 source with offset 5,10 lies at 25,10.
        const double cy = (sh - f.height) / 2 - f.offsetY;
        o << "<key>" << xmlEscape(f.name) << "</key>\n<dict>\n"
          << "<key>frame</key><string>{" << pair(f.x, f.y) << "," << pair(f.width, f.height) << "}</string>\n"
          << "<key>offset</key><string>" << pair(f.offsetX, f.offsetY) << "</string>\n"
          << "<key>rotated</key>" << (f.rotated ? "<true/>" : "<false/>") << "\n"
          << "<key>sourceColorRect</key><string>{" << pair(cx, cy) << "," << pair(f.width, f.height) << "}</string>\n"
          << "<key>sourceSize</key><string>" << pair(sw, sh) << "</string>\n"
          << "</dict>\n";
    }
    o << "</dict>\n<key>metadata</key>\n<dict>\n"
      << "<key>format</key><integer>2</integer>\n"
      << "<key>textureFileName</key><string>" << xmlEscape(textureFile) << "</string>\n";
    // The size is left out unless both sides are known.
    if (textureWidth > 0 && textureHeight > 0) {
        o << "<key>size</key><string>" << pair(textureWidth, textureHeight) << "</string>\n";
    }
    o << "</dict>\n</dict>\n</plist>\n";
    return o.str();
}

} // namespace pack
