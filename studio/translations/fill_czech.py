#!/usr/bin/env python3
"""Fills the Czech translation of Kovrel Studio's own texts into the .ts
file that lupdate keeps (cmake --build build --target update_translations).
The texts of Qt's own contexts (the replace question asked in the words of
Qt's save dialog) are left to Qt's translation.

  fill_czech.py kovrel_studio_cs.ts
"""

import sys
import xml.etree.ElementTree as tree

# The studio's own classes: their contexts all start so.
CONTEXT_PREFIX = "kovrel::studio::"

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
    # Help ▸ How to View
    "How to View": "Jak se dívat",
    "Seeing the scene": "Jak uvidět scénu",
    "A stereogram hides a scene in a pattern that repeats across the picture. The scene appears "
    "when the eyes look through the picture, each at a different repeat, while they stay focused on it.":
        "Stereogram skrývá scénu ve vzoru, který se opakuje napříč obrázkem. Scéna se objeví, když se oči "
        "dívají skrz obrázek, každé na jiné opakování, a přitom na něm zůstanou zaostřené.",
    "Wall-eyed": "Rozbíhavě",
    "The usual way, and the one Kovrel makes pictures for. Look at the picture as if at something far behind "
    "it, letting the eyes drift apart. The pattern doubles, then settles, and the scene comes forward out of "
    "it. Or start with your nose almost on the screen, everything blurred, and draw back slowly without "
    "looking at the picture's surface.":
        "Obvyklý způsob, pro který Kovrel obrázky dělá. Dívejte se na obrázek, jako byste se dívali na něco "
        "daleko za ním, a nechte oči rozejít. Vzor se zdvojí, pak ustálí a scéna z něj vystoupí. Nebo začněte "
        "s nosem skoro na obrazovce, kdy je vše rozmazané, a pomalu se vzdalujte, aniž byste zaostřili na "
        "povrch obrázku.",
    "Cross-eyed": "Křížem",
    "Cross the eyes slightly instead, as if looking at a fingertip held halfway to the picture. A picture "
    "made for wall-eyed viewing then shows its depth inside out: tick Invert depth to make one for cross-eyed "
    "viewing.":
        "Místo toho oči mírně zkřižte, jako byste se dívali na špičku prstu v polovině cesty k obrázku. "
        "Obrázek dělaný pro rozbíhavé dívání pak ukáže hloubku obráceně: zaškrtněte Obrátit hloubku a vznikne "
        "obrázek pro dívání křížem.",
    "The dots": "Pomocné body",
    "With Convergence dots ticked, two dots sit above the picture, one repeat of the far plane apart. Let "
    "your eyes drift until you see three dots, the middle one steady: your eyes are then set for the picture. "
    "Move your gaze down into it without changing that.":
        "Se zaškrtnutými Pomocnými body jsou nad obrázkem dva body, vzdálené o jedno opakování zadní roviny. "
        "Nechte oči rozejít, až uvidíte tři body a prostřední bude stát klidně: oči jsou pak nastavené na "
        "obrázek. Přesuňte pohled dolů do obrázku a nastavení očí neměňte.",
    "Distance": "Vzdálenost",
    "Sit at your usual distance from the screen, 50 to 70 cm, or hold a print at reading distance. "
    "Wall-eyed, the eyes cannot drift wider apart than they are, about 63 mm: the far plane's separation, "
    "shown in the status bar, must be less. Where it is wider, set Pixels per inch to your screen's (with "
    "Symmetric rendering), choose a smaller size, or view it cross-eyed.":
        "Seďte v obvyklé vzdálenosti od obrazovky, 50 až 70 cm, nebo držte tisk ve vzdálenosti pro čtení. "
        "Při rozbíhavém dívání se oči nerozejdou víc, než jak daleko od sebe jsou, asi 63 mm: rozestup zadní "
        "roviny, který ukazuje stavový řádek, musí být menší. Kde je větší, nastavte Bodů na palec podle své "
        "obrazovky (se Souměrným vykreslením), zvolte menší velikost nebo se dívejte křížem.",
}


def main(path):
    document = tree.parse(path)
    missing = []
    for context in document.getroot().iter("context"):
        if not context.find("name").text.startswith(CONTEXT_PREFIX):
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
