"""How a rendered page looks to a person on a phone: what the browser measures
in it, and what is wrong with that."""
import re

# An iPhone 12, 13 or 14: its screen in points, and its pixels to a point.
PHONE = (390, 844, 3)
# Text smaller than iOS's footnote style (13 points) is not for reading.
SMALLEST_TEXT = 13
BODY_TEXT = 16
# WCAG 2's least contrast for body text (level AA, success criterion 1.4.3).
LEAST_CONTRAST = 4.5

# Evaluated in the page once it has loaded: its measurements, as JSON.
MEASURE = r"""
(async () => {
  await document.fonts.ready;
  const style = e => getComputedStyle(e);
  const box = e => e.getBoundingClientRect();
  const opaque = c => c !== 'transparent' && !/^rgba\(.*,\s*0\)$/.test(c);
  const backgroundOf = e => {
    for (; e; e = e.parentElement) if (opaque(style(e).backgroundColor)) return style(e).backgroundColor;
    return 'rgb(255, 255, 255)';
  };
  const all = [...document.body.querySelectorAll('*')];
  const name = e => e.tagName.toLowerCase() + ' "' + e.textContent.trim().slice(0, 30) + '"';
  const hasText = e => [...e.childNodes].some(n => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
  const texts = all.filter(hasText);
  return {
    width: innerWidth,
    scale: visualViewport.scale,
    scrollWidth: document.documentElement.scrollWidth,
    outside: all.filter(e => box(e).right > innerWidth + 0.5 || box(e).left < -0.5).map(name),
    bodyText: parseFloat(style(document.body).fontSize),
    texts: texts.map(e => ({name: name(e), size: parseFloat(style(e).fontSize), color: style(e).color,
                            background: backgroundOf(e)})),
    images: [...document.images].map(i => ({src: i.getAttribute('src'), shown: i.currentSrc, width: box(i).width,
                                            loaded: i.complete && i.naturalWidth > 0})),
    links: [...document.querySelectorAll('a[href]')].map(a => ({href: a.getAttribute('href'),
                                                               text: a.textContent.trim()})),
    steps: [...document.querySelectorAll('ol li')].map(li => li.textContent.trim()),
    texts_table: [...document.querySelectorAll('#texts tr')].map(tr => [...tr.cells].map(td => td.textContent.trim())),
    sources: [...document.querySelectorAll('pre[data-file]')].map(p => ({file: p.dataset.file, text: p.textContent})),
    background: backgroundOf(document.body),
    title: document.querySelector('h1') ? document.querySelector('h1').textContent.trim() : null,
    versions: [...document.querySelectorAll('#changes h3')].map(h => h.textContent.trim()),
    text: document.body.innerText,
  };
})()
"""


def colour(css):
    """(r, g, b) from a computed colour, "rgb(1, 2, 3)" or "rgba(1, 2, 3, 0.5)"."""
    return tuple(float(v) for v in re.findall(r"[\d.]+", css)[:3])


def luminance(css):
    """WCAG 2's relative luminance of a colour."""
    def linear(channel):
        channel /= 255
        return channel / 12.92 if channel <= 0.04045 else ((channel + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in colour(css))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def readability_problems(looks, least_pictures):
    """What keeps a person on the phone from reading a page: it must be laid
    out at the phone's width without scrolling sideways, its text large enough
    and standing out from its background, and at least `least_pictures`
    pictures shown, every one loaded and within the screen."""
    found = []
    width = PHONE[0]
    if looks["width"] != width or looks["scale"] != 1:
        found.append(f"laid out {looks['width']} points wide at a scale of {looks['scale']}, "
                     f"not at the phone's {width}")
    if looks["scrollWidth"] > looks["width"]:
        found.append(f"scrolls sideways: {looks['scrollWidth']} points wide")
    if looks["outside"]:
        found.append(f"reaches past the screen's edge: {looks['outside'][:5]}")
    if looks["bodyText"] < BODY_TEXT:
        found.append(f"its body text is {looks['bodyText']} px, less than {BODY_TEXT}")
    small = [t["name"] for t in looks["texts"] if t["size"] < SMALLEST_TEXT]
    if small:
        found.append(f"text smaller than {SMALLEST_TEXT} px: {small[:5]}")
    faint = [f"{t['name']} ({contrast(t['color'], t['background']):.1f})" for t in looks["texts"]
             if contrast(t["color"], t["background"]) < LEAST_CONTRAST]
    if faint:
        found.append(f"text with a contrast under {LEAST_CONTRAST}: {faint[:5]}")
    if len(looks["images"]) < least_pictures:
        found.append(f"shows {len(looks['images'])} pictures, not {least_pictures}")
    for image in looks["images"]:
        if not image["loaded"]:
            found.append(f"the picture {image['shown'] or image['src']} did not load")
        elif image["width"] > width:
            found.append(f"the picture {image['src']} is {image['width']} points wide")
    return found


def appearance_problems(looks, scheme):
    """A picture given in light and dark (a <picture> whose sources are
    -light.png and -dark.png) must show the one of the page's appearance."""
    other = "dark" if scheme == "light" else "light"
    return [f"in {scheme}, the picture {image['shown']} is the {other} one" for image in looks["images"]
            if re.search(rf"-{other}\.png$", image["shown"] or "")]


# Chinese characters (CJK Unified Ideographs).
CHINESE = re.compile(r"[\u4e00-\u9fff]+")


def problems(looks, name, version, versions, pictures):
    """What is wrong with the package's page as a person on the phone reads it:
    readable, with `pictures` pictures, the package's name, its version, each
    version's changes, four steps of how to use it, and beside every Chinese
    text on the page, in the table of the Chinese texts, its English meaning."""
    found = readability_problems(looks, pictures)
    if looks["title"] != name:
        found.append(f"its title is {looks['title']!r}, not {name!r}")
    if version not in looks["text"]:
        found.append(f"does not say the version, {version}")
    if looks["versions"] != versions:
        found.append(f"lists the changes of {looks['versions']}, the changelog those of {versions}")
    if len(looks["steps"]) != 4:
        found.append(f"gives {len(looks['steps'])} steps of how to use it, not 4: {looks['steps']}")
    found += translation_problems(looks)
    return found


def translation_problems(looks):
    """Every row of the table of Chinese texts gives a Chinese text and its
    English meaning, and every Chinese text on the page is in that table."""
    found = []
    translated = set()
    for row in looks["texts_table"]:
        if len(row) != 2 or not CHINESE.search(row[0]) or CHINESE.search(row[1]) or \
                not re.search(r"[A-Za-z]{2}", row[1]):
            found.append(f"the row {row} is not a Chinese text and its English meaning")
        else:
            translated.add(row[0])
    untranslated = sorted({run for run in CHINESE.findall(looks["text"])
                           if not any(run in text for text in translated)})
    if untranslated:
        found.append(f"shows Chinese without its English meaning: {untranslated}")
    if not translated:
        found.append("has no table of the Chinese texts")
    return found
