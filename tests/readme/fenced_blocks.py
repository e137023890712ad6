"""The README's fenced code blocks of one language, for the README tests."""


def blocks(text, language):
    """Each block of text fenced as ```language, as a list of its lines."""
    inside = False
    for line in text.splitlines():
        if line.startswith("```" + language):
            inside, current = True, []
        elif inside and line.startswith("```"):
            inside = False
            yield current
        elif inside:
            current.append(line)
