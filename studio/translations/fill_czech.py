#!/usr/bin/env python3
"""Fills the Czech translation of Kovrel Studio's own texts into the .ts
file that lupdate keeps (cmake --build build --target update_translations).
The texts of Qt's own contexts (the replace question asked in the words of
Qt's save dialog) are left to Qt's translation.

  fill_czech.py kovrel_studio_cs.ts
"""

import sys
import xml.etree.ElementTree as tree

CONTEXT = "kovrel::studio::StudioWindow"

CZECH = {
    "Preview": "Náhled",
    "Open a depth map, or drop one here.": "Otevřete hloubkovou mapu nebo ji sem přetáhněte.",
    "Files": "Soubory",
    "Open Depth Map…": "Otevřít hloubkovou mapu…",
    "Open Pattern…": "Otevřít vzor…",
    "Frame": "Snímek",
    "Depth": "Hloubka",
    "Invert depth": "Obrátit hloubku",
    "Near is dark instead of light. Turns a wall-eyed stereogram into a cross-eyed one.":
        "Blízké je tmavé místo světlého. Z rozbíhavého stereogramu udělá křížový.",
    "Smooth depth": "Plynulá hloubka",
    "Separations from the whole sample, not its 16 levels.": "Rozestupy z celé hodnoty, ne z jejích 16 úrovní.",
    "Stretch": "Roztáhnout",
    "Stretch the depth map over the whole picture. Off: its aspect is kept, with far margins.":
        "Roztáhne hloubkovou mapu přes celý obrázek. Vypnuto: poměr stran zůstane, okraje jsou vzadu.",
    "Pattern": "Vzor",
    "Random dots": "Náhodné body",
    "Seed": "Semínko",
    "Scale pattern": "Přizpůsobit vzor",
    "Size": "Velikost",
    "As the depth map": "Podle mapy",
    "A4 landscape, 300 dpi": "A4 na šířku, 300 dpi",
    "Custom": "Vlastní",
    "Width": "Šířka",
    "Height": "Výška",
    "Symmetric": "Souměrnost",
    "Symmetric rendering": "Souměrné vykreslení",
    "Oversampling": "Převzorkování",
    "by width": "podle šířky",
    "Pixels per inch": "Bodů na palec",
    "Convergence dots": "Pomocné body",
    "Animation": "Animace",
    "Frames per second": "Snímků za sekundu",
    "for ever": "stále",
    "Loops": "Opakování",
    "Export…": "Exportovat…",
    "Export Animation…": "Exportovat animaci…",
    "&File": "&Soubor",
    "&Open Depth Map…": "&Otevřít hloubkovou mapu…",
    "Open &Pattern…": "Otevřít &vzor…",
    "Open &Recent": "Otevřít &nedávné",
    "&Export…": "&Exportovat…",
    "Export &Animation…": "Exportovat &animaci…",
    "&Quit": "&Konec",
    "&View": "&Zobrazit",
    "&Fit to Window": "&Přizpůsobit oknu",
    "&Actual Size": "&Skutečná velikost",
    "Zoom &In": "Př&iblížit",
    "Zoom &Out": "&Oddálit",
    "F&ull Screen": "Celá &obrazovka",
    "&Help": "&Nápověda",
    "&About Kovrel Studio": "&O aplikaci Kovrel Studio",
    "No pattern": "Žádný vzor",
    "Open a pattern, or tick Random dots.": "Otevřete vzor nebo zaškrtněte Náhodné body.",
    "%1 × %2 pixels": "%1 × %2 pixelů",
    "Exported %1": "Exportováno do %1",
    "Exporting the animation…": "Exportuje se animace…",
    "Cancel": "Zrušit",
    "Animation export cancelled": "Export animace zrušen",
    "Animation exported": "Animace exportována",
    "Pictures (%1)": "Obrázky (%1)",
    "All files (*)": "Všechny soubory (*)",
    "Open Depth Map": "Otevřít hloubkovou mapu",
    "Open Pattern": "Otevřít vzor",
    "Export": "Exportovat",
    "PNG picture (*.png)": "Obrázek PNG (*.png)",
    "BMP picture (*.bmp)": "Obrázek BMP (*.bmp)",
    "Export Animation": "Exportovat animaci",
    "GIF animation (*.gif)": "Animace GIF (*.gif)",
    "WebP animation (*.webp)": "Animace WebP (*.webp)",
    "About Kovrel Studio": "O aplikaci Kovrel Studio",
    "Kovrel Studio %1\n\nSingle-image stereograms from depth maps, with a live preview.":
        "Kovrel Studio %1\n\nJednoobrázkové stereogramy z hloubkových map s živým náhledem.",
    "Open Model": "Otevřít model",
    "3-D models (%1)": "3D modely (%1)",
}


def main(path):
    document = tree.parse(path)
    missing = []
    for context in document.getroot().iter("context"):
        if context.find("name").text != CONTEXT:
            continue
        for message in context.iter("message"):
            source = message.find("source").text
            translation = message.find("translation")
            if source in CZECH:
                translation.text = CZECH[source]
                translation.attrib.pop("type", None)
            else:
                missing.append(source)
    document.write(path, encoding="utf-8", xml_declaration=True)
    for source in missing:
        print(f"untranslated: {source!r}", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
