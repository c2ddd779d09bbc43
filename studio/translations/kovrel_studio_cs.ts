<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="cs_CZ">
<context>
    <name>QFileDialog</name>
    <message>
        <source>Save As</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>kovrel::studio::ExportDialogs</name>
    <message>
        <source>Exported %1</source>
        <translation>Exportováno do %1</translation>
    </message>
    <message>
        <source>Exporting the animation…</source>
        <translation>Exportuje se animace…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>Animation export cancelled</source>
        <translation>Export animace zrušen</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportovat</translation>
    </message>
    <message>
        <source>%1 picture</source>
        <translation>Obrázek %1</translation>
    </message>
    <message>
        <source>Not exported: %1.</source>
        <translation>Neexportováno: %1.</translation>
    </message>
    <message>
        <source>Export Animation</source>
        <translation>Exportovat animaci</translation>
    </message>
    <message>
        <source>Animation exported to %1</source>
        <translation>Animace exportována do %1</translation>
    </message>
    <message>
        <source>Turntable frames:</source>
        <translation>Snímků otočky:</translation>
    </message>
</context>
<context>
    <name>kovrel::studio::ExportNames</name>
    <message>
        <source>An animation needs two depth maps at least, its frames: open them together.</source>
        <translation>Animace potřebuje aspoň dvě hloubkové mapy, své snímky: otevřete je najednou.</translation>
    </message>
    <message>
        <source>%1 animation (*%2)</source>
        <translation>Animace %1 (*%2)</translation>
    </message>
    <message>
        <source>%1 video (*%2)</source>
        <translation>Video %1 (*%2)</translation>
    </message>
    <message>
        <source>%1 is no animation's name: an animation is exported as %2 or %3.</source>
        <translation>%1 není název animace: animace se exportuje jako %2 nebo %3.</translation>
    </message>
</context>
<context>
    <name>kovrel::studio::FarPlane</name>
    <message>
        <source>Far plane %1 px apart, %2 mm at the screen's %3 pixels per inch</source>
        <translation>Zadní rovina po %1 px, %2 mm při %3 bodech na palec obrazovky</translation>
    </message>
    <message>
        <source>Far plane %1 px apart, %2 mm at %3 pixels per inch</source>
        <translation>Zadní rovina po %1 px, %2 mm při %3 bodech na palec</translation>
    </message>
    <message>
        <source>wider than the eyes' %1 mm: hard to fuse</source>
        <translation>víc než %1 mm mezi očima: těžko se spojí</translation>
    </message>
</context>
<context>
    <name>kovrel::studio::FramePlayer</name>
    <message>
        <source>Frame %1 of %2</source>
        <translation>Snímek %1 z %2</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Snímek</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pozastavit</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Přehrát</translation>
    </message>
    <message>
        <source>Stop at this frame.</source>
        <translation>Zastaví na tomto snímku.</translation>
    </message>
    <message>
        <source>Show the frames one after another at the frames per second.</source>
        <translation>Ukazuje snímky jeden po druhém rychlostí snímků za sekundu.</translation>
    </message>
    <message>
        <source>The frame of the sequence the preview shows.</source>
        <translation>Snímek posloupnosti, který ukazuje náhled.</translation>
    </message>
</context>
<context>
    <name>kovrel::studio::HowToViewDialog</name>
    <message>
        <source>How to View</source>
        <translation>Jak se dívat</translation>
    </message>
    <message>
        <source>Seeing the scene</source>
        <translation>Jak uvidět scénu</translation>
    </message>
    <message>
        <source>A stereogram hides a scene in a pattern that repeats across the picture. The scene appears when the eyes look through the picture, each at a different repeat, while they stay focused on it.</source>
        <translation>Stereogram skrývá scénu ve vzoru, který se opakuje napříč obrázkem. Scéna se objeví, když se oči dívají skrz obrázek, každé na jiné opakování, a přitom na něm zůstanou zaostřené.</translation>
    </message>
    <message>
        <source>Wall-eyed</source>
        <translation>Rozbíhavě</translation>
    </message>
    <message>
        <source>The usual way, and the one Kovrel makes pictures for. Look at the picture as if at something far behind it, letting the eyes drift apart. The pattern doubles, then settles, and the scene comes forward out of it. Or start with your nose almost on the screen, everything blurred, and draw back slowly without looking at the picture's surface.</source>
        <translation>Obvyklý způsob, pro který Kovrel obrázky dělá. Dívejte se na obrázek, jako byste se dívali na něco daleko za ním, a nechte oči rozejít. Vzor se zdvojí, pak ustálí a scéna z něj vystoupí. Nebo začněte s nosem skoro na obrazovce, kdy je vše rozmazané, a pomalu se vzdalujte, aniž byste zaostřili na povrch obrázku.</translation>
    </message>
    <message>
        <source>Cross-eyed</source>
        <translation>Křížem</translation>
    </message>
    <message>
        <source>Cross the eyes slightly instead, as if looking at a fingertip held halfway to the picture. A picture made for wall-eyed viewing then shows its depth inside out: tick Invert depth to make one for cross-eyed viewing.</source>
        <translation>Místo toho oči mírně zkřižte, jako byste se dívali na špičku prstu v polovině cesty k obrázku. Obrázek dělaný pro rozbíhavé dívání pak ukáže hloubku obráceně: zaškrtněte Obrátit hloubku a vznikne obrázek pro dívání křížem.</translation>
    </message>
    <message>
        <source>The dots</source>
        <translation>Pomocné body</translation>
    </message>
    <message>
        <source>With Convergence dots ticked, two dots sit above the picture, one repeat of the far plane apart. Let your eyes drift until you see three dots, the middle one steady: your eyes are then set for the picture. Move your gaze down into it without changing that.</source>
        <translation>Se zaškrtnutými Pomocnými body jsou nad obrázkem dva body, vzdálené o jedno opakování zadní roviny. Nechte oči rozejít, až uvidíte tři body a prostřední bude stát klidně: oči jsou pak nastavené na obrázek. Přesuňte pohled dolů do obrázku a nastavení očí neměňte.</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Vzdálenost</translation>
    </message>
    <message>
        <source>Sit at your usual distance from the screen, 50 to 70 cm, or hold a print at reading distance. Wall-eyed, the eyes cannot drift wider apart than they are, about 63 mm: the far plane's separation, shown in the status bar, must be less. Where it is wider, set Pixels per inch to your screen's (with Symmetric rendering), choose a smaller size, or view it cross-eyed.</source>
        <translation>Seďte v obvyklé vzdálenosti od obrazovky, 50 až 70 cm, nebo držte tisk ve vzdálenosti pro čtení. Při rozbíhavém dívání se oči nerozejdou víc, než jak daleko od sebe jsou, asi 63 mm: rozestup zadní roviny, který ukazuje stavový řádek, musí být menší. Kde je větší, nastavte Bodů na palec podle své obrazovky (se Souměrným vykreslením), zvolte menší velikost nebo se dívejte křížem.</translation>
    </message>
</context>
<context>
    <name>kovrel::studio::Messages</name>
    <message>
        <source>first frame of %1</source>
        <translation>první snímek z %1</translation>
    </message>
    <message>
        <source>first frame of %1 or more; the file ends early</source>
        <translation>první snímek z %1 nebo více; soubor předčasně končí</translation>
    </message>
    <message>
        <source>first frame of %1 or more; the rest of the file is damaged</source>
        <translation>první snímek z %1 nebo více; zbytek souboru je poškozený</translation>
    </message>
    <message>
        <source>the file ends after its first frame</source>
        <translation>soubor končí po prvním snímku</translation>
    </message>
    <message>
        <source>the file is damaged after its first frame</source>
        <translation>soubor je po prvním snímku poškozený</translation>
    </message>
    <message>
        <source>first page of %1</source>
        <translation>první strana z %1</translation>
    </message>
    <message>
        <source>an animated WebP of %1 frames: the first is read</source>
        <translation>animovaný WebP o %1 snímcích: čte se první</translation>
    </message>
    <message>
        <source>%1 is %2 × %3, </source>
        <translation>%1 má %2 × %3, </translation>
    </message>
    <message>
        <source>smaller than the %1 × %2 tile; the rest is background</source>
        <translation>méně než dlaždice %1 × %2; zbytek je pozadí</translation>
    </message>
    <message>
        <source>and larger in part; only its top-left block is used (Scale pattern scales the whole pattern to the tile)</source>
        <translation>a zčásti víc; použije se jen jeho levý horní blok (Přizpůsobit vzor přizpůsobí dlaždici celý vzor)</translation>
    </message>
    <message>
        <source>larger than the %1 × %2 tile; only its top-left block is used (Scale pattern scales the whole pattern to the tile)</source>
        <translation>víc než dlaždice %1 × %2; použije se jen jeho levý horní blok (Přizpůsobit vzor přizpůsobí dlaždici celý vzor)</translation>
    </message>
    <message>
        <source>%1 is not a 640 × 480 8-bit gray BMP (%2); converted from byte 1078 as it stands</source>
        <translation>%1 není šedý 8bitový BMP 640 × 480 (%2); převeden od bajtu 1078, jak je</translation>
    </message>
    <message>
        <source>the tile of %1 has %2 colours, more than a GIF holds; reduced to %3 without dithering</source>
        <translation>dlaždice %1 má %2 barev, víc, než pojme GIF; sníženo na %3 bez rozptylu</translation>
    </message>
    <message>
        <source>the means of the tile's colours that Symmetric rendering draws are more than a GIF holds; each is drawn in the nearest of %1 colours</source>
        <translation>průměrů barev dlaždice, které kreslí Souměrné vykreslení, je víc, než pojme GIF; každý se kreslí nejbližší z %1 barev</translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation>Nedostatek paměti.</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Soubor %1 nelze otevřít</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Soubor %1 nelze vytvořit</translation>
    </message>
    <message>
        <source>Bitmap image is not valid</source>
        <translation>Obrázek není platný</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Chyba čtení</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Chyba zápisu</translation>
    </message>
    <message>
        <source>%1 × %2 cannot be made: the width must be %3 to %4, the height %5 to %6, and width × height at most %7 pixels (2^26).</source>
        <translation>%1 × %2 nelze vytvořit: šířka musí být %3 až %4, výška %5 až %6 a šířka × výška nejvýš %7 pixelů (2^26).</translation>
    </message>
</context>
<context>
    <name>kovrel::studio::OptionsPanel</name>
    <message>
        <source>Source</source>
        <translation>Zdroj</translation>
    </message>
    <message>
        <source>Depth map</source>
        <translation>Hloubková mapa</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>3-D model</source>
        <translation>3D model</translation>
    </message>
    <message>
        <source>Font…</source>
        <translation>Písmo…</translation>
    </message>
    <message>
        <source>Open Model…</source>
        <translation>Otevřít model…</translation>
    </message>
    <message>
        <source>Turn</source>
        <translation>Otočení</translation>
    </message>
    <message>
        <source>Tilt</source>
        <translation>Náklon</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Písmo</translation>
    </message>
    <message>
        <source>off</source>
        <translation>vypnuto</translation>
    </message>
    <message>
        <source>Turntable frames</source>
        <translation>Snímků otočky</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Soubory</translation>
    </message>
    <message>
        <source>Open Depth Map…</source>
        <translation>Otevřít hloubkovou mapu…</translation>
    </message>
    <message>
        <source>Open Pattern…</source>
        <translation>Otevřít vzor…</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Hloubka</translation>
    </message>
    <message>
        <source>Invert depth</source>
        <translation>Obrátit hloubku</translation>
    </message>
    <message>
        <source>Smooth depth</source>
        <translation>Plynulá hloubka</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>Roztáhnout</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Vzor</translation>
    </message>
    <message>
        <source>Random dots</source>
        <translation>Náhodné body</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>Semínko</translation>
    </message>
    <message>
        <source>Scale pattern</source>
        <translation>Přizpůsobit vzor</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
    </message>
    <message>
        <source>As the depth map</source>
        <translation>Podle mapy</translation>
    </message>
    <message>
        <source>A4 landscape, 300 dpi</source>
        <translation>A4 na šířku, 300 dpi</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Vlastní</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Šířka</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Výška</translation>
    </message>
    <message>
        <source>Symmetric</source>
        <translation>Souměrnost</translation>
    </message>
    <message>
        <source>Symmetric rendering</source>
        <translation>Souměrné vykreslení</translation>
    </message>
    <message>
        <source>Oversampling</source>
        <translation>Převzorkování</translation>
    </message>
    <message>
        <source>by width</source>
        <translation>podle šířky</translation>
    </message>
    <message>
        <source>Pixels per inch</source>
        <translation>Bodů na palec</translation>
    </message>
    <message>
        <source>Convergence dots</source>
        <translation>Pomocné body</translation>
    </message>
    <message>
        <source>Animation</source>
        <translation>Animace</translation>
    </message>
    <message>
        <source>Frames per second</source>
        <translation>Snímků za sekundu</translation>
    </message>
    <message>
        <source>for ever</source>
        <translation>stále</translation>
    </message>
    <message>
        <source>Loops</source>
        <translation>Opakování</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportovat…</translation>
    </message>
    <message>
        <source>Export Animation…</source>
        <translation>Exportovat animaci…</translation>
    </message>
    <message>
        <source>Dot colours</source>
        <translation>Barvy bodů</translation>
    </message>
    <message>
        <source>fixed</source>
        <translation>pevná</translation>
    </message>
    <message>
        <source>default</source>
        <translation>výchozí</translation>
    </message>
    <message>
        <source>Video quality</source>
        <translation>Kvalita videa</translation>
    </message>
    <message>
        <source>Steady</source>
        <translation>Bez mihotání</translation>
    </message>
    <message>
        <source>Depth map:</source>
        <translation>Hloubková mapa:</translation>
    </message>
    <message>
        <source>Pattern:</source>
        <translation>Vzor:</translation>
    </message>
    <message>
        <source>%1 %2 is out of bounds, %3 to %4: %5 taken</source>
        <translation>%1 %2 je mimo meze %3 až %4: použito %5</translation>
    </message>
</context>
<context>
    <name>kovrel::studio::RecentFiles</name>
    <message>
        <source>%1 … %2, %3 frames</source>
        <translation>%1 … %2, snímků: %3</translation>
    </message>
</context>
<context>
    <name>kovrel::studio::StudioWindow</name>
    <message>
        <source>Preview</source>
        <translation>Náhled</translation>
    </message>
    <message>
        <source>Open a depth map, or drop one here.</source>
        <translation>Otevřete hloubkovou mapu nebo ji sem přetáhněte.</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Soubor</translation>
    </message>
    <message>
        <source>&amp;Open Depth Map…</source>
        <translation>&amp;Otevřít hloubkovou mapu…</translation>
    </message>
    <message>
        <source>Open &amp;Pattern…</source>
        <translation>Otevřít &amp;vzor…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Otevřít &amp;nedávné</translation>
    </message>
    <message>
        <source>&amp;Export…</source>
        <translation>&amp;Exportovat…</translation>
    </message>
    <message>
        <source>Export &amp;Animation…</source>
        <translation>Exportovat &amp;animaci…</translation>
    </message>
    <message>
        <source>Copy &amp;Command Line</source>
        <translation>&amp;Kopírovat příkazový řádek</translation>
    </message>
    <message>
        <source>Copied the kovrel-convert command that writes this picture</source>
        <translation>Zkopírován příkaz kovrel-convert, který zapíše tento obrázek</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Konec</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Zobrazit</translation>
    </message>
    <message>
        <source>&amp;Fit to Window</source>
        <translation>&amp;Přizpůsobit oknu</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>&amp;Skutečná velikost</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Př&amp;iblížit</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>&amp;Oddálit</translation>
    </message>
    <message>
        <source>F&amp;ull Screen</source>
        <translation>Celá &amp;obrazovka</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Nápověda</translation>
    </message>
    <message>
        <source>&amp;About Kovrel Studio</source>
        <translation>&amp;O aplikaci Kovrel Studio</translation>
    </message>
    <message>
        <source>No pattern</source>
        <translation>Žádný vzor</translation>
    </message>
    <message>
        <source>Open a pattern, or tick Random dots.</source>
        <translation>Otevřete vzor nebo zaškrtněte Náhodné body.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 pixelů</translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation>Obrázky (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Všechny soubory (*)</translation>
    </message>
    <message>
        <source>Open Depth Map</source>
        <translation>Otevřít hloubkovou mapu</translation>
    </message>
    <message>
        <source>Open Pattern</source>
        <translation>Otevřít vzor</translation>
    </message>
    <message>
        <source>About Kovrel Studio</source>
        <translation>O aplikaci Kovrel Studio</translation>
    </message>
    <message>
        <source>Kovrel Studio %1

Single-image stereograms from depth maps, with a live preview.</source>
        <translation>Kovrel Studio %1

Jednoobrázkové stereogramy z hloubkových map s živým náhledem.</translation>
    </message>
    <message>
        <source>&amp;How to View</source>
        <translation>&amp;Jak se dívat</translation>
    </message>
    <message>
        <source>No depth map</source>
        <translation>Žádná hloubková mapa</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 a %2 další</translation>
    </message>
    <message>
        <source>Pictures and videos (%1)</source>
        <translation>Obrázky a videa (%1)</translation>
    </message>
    <message>
        <source>Open Model</source>
        <translation>Otevřít model</translation>
    </message>
    <message>
        <source>3-D models (%1)</source>
        <translation>3D modely (%1)</translation>
    </message>
</context>
<context>
    <name>kovrel::studio::ToolTips</name>
    <message>
        <source>Open a depth map: brighter is nearer. Several opened together are the frames of an animation.</source>
        <translation>Otevře hloubkovou mapu: světlejší je blíž. Několik otevřených najednou jsou snímky animace.</translation>
    </message>
    <message>
        <source>Open the picture whose tile repeats across the stereogram.</source>
        <translation>Otevře obrázek, jehož dlaždice se opakuje napříč stereogramem.</translation>
    </message>
    <message>
        <source>Near is dark instead of light. Turns a wall-eyed stereogram into a cross-eyed one (--invert).</source>
        <translation>Blízké je tmavé místo světlého. Z rozbíhavého stereogramu udělá křížový (--invert).</translation>
    </message>
    <message>
        <source>Separations from the whole sample, not its 16 levels: slopes without terraces (--smooth).</source>
        <translation>Rozestupy z celé hodnoty, ne z jejích 16 úrovní: svahy bez teras (--smooth).</translation>
    </message>
    <message>
        <source>Stretch the depth map over the whole picture. Off: its aspect is kept, with far margins (--fit=stretch).</source>
        <translation>Roztáhne hloubkovou mapu přes celý obrázek. Vypnuto: poměr stran zůstane, okraje jsou vzadu (--fit=stretch).</translation>
    </message>
    <message>
        <source>Black and white random dots in the pattern's place (--random-dot).</source>
        <translation>Černé a bílé náhodné body místo vzoru (--random-dot).</translation>
    </message>
    <message>
        <source>The random dots' seed: the same seed gives the same dots (--random-dot=SEED).</source>
        <translation>Semínko náhodných bodů: stejné semínko dá stejné body (--random-dot=SEED).</translation>
    </message>
    <message>
        <source>Scale the whole pattern to the tile, for seamless textures; off, a larger pattern gives its top-left block (--scale-pattern).</source>
        <translation>Přizpůsobí dlaždici celý vzor, pro navazující textury; vypnuto dá větší vzor svůj levý horní blok (--scale-pattern).</translation>
    </message>
    <message>
        <source>Two dots above the picture, one far plane's separation apart: look through the picture until they become three (--dots).</source>
        <translation>Dva body nad obrázkem, vzdálené o rozestup zadní roviny: dívejte se skrz obrázek, až z nich budou tři (--dots).</translation>
    </message>
    <message>
        <source>The stereogram's size: the depth map's own, a common one, or your own (--size).</source>
        <translation>Velikost stereogramu: podle hloubkové mapy, běžná, nebo vlastní (--size).</translation>
    </message>
    <message>
        <source>The custom width in pixels, 320 to 16384.</source>
        <translation>Vlastní šířka v pixelech, 320 až 16384.</translation>
    </message>
    <message>
        <source>The custom height in pixels, 1 to 16384.</source>
        <translation>Vlastní výška v pixelech, 1 až 16384.</translation>
    </message>
    <message>
        <source>The symmetric rendering: sub-pixel separations, hidden surfaces left out, no centre strip (--symmetric).</source>
        <translation>Souměrné vykreslení: rozestupy s přesností pod pixel, skryté plochy vynechané, bez středního pruhu (--symmetric).</translation>
    </message>
    <message>
        <source>Virtual pixels to an output pixel in the symmetric rendering: finer steps in depth (--oversample).</source>
        <translation>Virtuálních pixelů na pixel výstupu při souměrném vykreslení: jemnější kroky hloubky (--oversample).</translation>
    </message>
    <message>
        <source>The pixels per inch of the screen or print it is seen on: the far plane then repeats 31.75 mm apart, easy to fuse (--dpi).</source>
        <translation>Bodů na palec obrazovky nebo tisku, na kterém se na obrázek díváte: zadní rovina se pak opakuje po 31,75 mm a snadno se spojí (--dpi).</translation>
    </message>
    <message>
        <source>How fast an exported animation plays, and Play shows the frames (--fps).</source>
        <translation>Jak rychle se exportovaná animace přehrává a Přehrát ukazuje snímky (--fps).</translation>
    </message>
    <message>
        <source>How many times an exported animation plays; for ever by default (--loop).</source>
        <translation>Kolikrát se exportovaná animace přehraje; výchozí je stále (--loop).</translation>
    </message>
    <message>
        <source>Write the stereogram as a PNG or BMP picture.</source>
        <translation>Zapíše stereogram jako obrázek PNG nebo BMP.</translation>
    </message>
    <message>
        <source>How deep the scene goes, in per cent of the distance from the eyes to the picture (--depth).</source>
        <translation>Jak hluboko scéna sahá, v procentech vzdálenosti očí od obrázku (--depth).</translation>
    </message>
    <message>
        <source>How many colours the random dots take, black and white among them (--dot-colours).</source>
        <translation>Kolik barev náhodné body mají, mezi nimi černou a bílou (--dot-colours).</translation>
    </message>
    <message>
        <source>A lossy video's quality: 0 is lossless, higher numbers make smaller files of lower quality; MP4 takes 0 to 51, WebM 0 to 63 (--crf).</source>
        <translation>Kvalita ztrátového videa: 0 je bezeztrátové, vyšší čísla dávají menší soubory nižší kvality; MP4 bere 0 až 51, WebM 0 až 63 (--crf).</translation>
    </message>
    <message>
        <source>With Symmetric rendering: pixels whose depth does not change keep their colours from frame to frame, as far as the separations allow (--steady).</source>
        <translation>Se symetrickým vykreslením: body, jejichž hloubka se nemění, si drží barvu ze snímku na snímek, jak jen to rozestupy dovolí (--steady).</translation>
    </message>
    <message>
        <source>Write the frames as an animated GIF or WebP, or as a video: MKV, MP4 or WebM.</source>
        <translation>Zapíše snímky jako animovaný GIF nebo WebP, nebo jako video: MKV, MP4 nebo WebM.</translation>
    </message>
    <message>
        <source>Where the depth comes from: a depth map opened, text typed, or a 3-D model (--text, --model).</source>
        <translation>Odkud se hloubka bere: z otevřené hloubkové mapy, z napsaného textu nebo z 3D modelu (--text, --model).</translation>
    </message>
    <message>
        <source>The text whose letters stand out of the picture; a new line breaks the line (--text).</source>
        <translation>Text, jehož písmena vystoupí z obrázku; nový řádek zalomí řádek (--text).</translation>
    </message>
    <message>
        <source>Choose the text's font (--font).</source>
        <translation>Vyberte písmo textu (--font).</translation>
    </message>
    <message>
        <source>Open a 3-D model: OBJ, STL or 3MF. Models dropped on the preview open too (--model).</source>
        <translation>Otevře 3D model: OBJ, STL nebo 3MF. Otevřou se i modely přetažené na náhled (--model).</translation>
    </message>
    <message>
        <source>Turn the model about its upright axis, in degrees; dragging across the preview turns it too (--view).</source>
        <translation>Otočí model kolem svislé osy, ve stupních; otáčí jím i tažení po náhledu (--view).</translation>
    </message>
    <message>
        <source>Tip the model's top towards you, in degrees; dragging up and down the preview tilts it too (--view).</source>
        <translation>Nakloní vršek modelu k vám, ve stupních; naklání jím i tažení po náhledu nahoru a dolů (--view).</translation>
    </message>
    <message>
        <source>The frames of a model's exported turntable, turning once round; off: Export Animation asks (--turntable).</source>
        <translation>Snímky exportované otočky modelu, jedna celá otáčka; vypnuto: Exportovat animaci se zeptá (--turntable).</translation>
    </message>
</context>
</TS>