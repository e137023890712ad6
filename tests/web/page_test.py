#!/usr/bin/python3
"""The calculator page in headless Chromium, driven by Selenium: served from
127.0.0.1 as static files, used from the keyboard as a person would.
Usage: page_test.py PAGE_DIR MINTOR"""
import functools
import http.server
import json
import subprocess
import sys
import threading
import time
import traceback

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

HELP_LINE = "1+2*pow(3,4)-sqr(abs(-2))"


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript", ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(directory):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=1200,900"):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class Page:
    def __init__(self, driver, url):
        self.driver, self.url = driver, url

    def open(self):
        self.driver.get(self.url)
        self.wait(lambda d: d.find_element(By.ID, "modes").text != "")

    def wait(self, condition, timeout=20):
        return WebDriverWait(self.driver, timeout).until(condition)

    @property
    def input(self):
        return self.driver.find_element(By.ID, "line")

    def entries(self):
        return self.driver.find_elements(By.CSS_SELECTOR, "#log .entry")

    def enter(self, line, pasted=False):
        """Types line (or pastes it: a tab would move on) and Enter; returns
        the line's entry in the log."""
        count = len(self.entries())
        if pasted:
            self.driver.execute_script("""
                arguments[0].value = arguments[1];
                arguments[0].dispatchEvent(new Event('input'));""", self.input, line)
        self.input.send_keys(Keys.ENTER if pasted else line + Keys.ENTER)
        self.wait(lambda d: len(self.entries()) > count)
        return self.entries()[-1]


def answer(entry):
    return entry.find_element(By.CSS_SELECTOR, ".result output").text


def check_help_line(page):
    assert answer(page.enter(HELP_LINE)) == "159"


def check_error_line(page):
    entry = page.enter("y+1")
    assert "failed" in entry.get_attribute("class").split()
    output = entry.find_element(By.CSS_SELECTOR, ".result output")
    assert output.text.endswith("Syntax Error: var y"), output.text
    shown = page.driver.execute_script("return getComputedStyle(arguments[0], '::before').content", output)
    assert shown == '"\u2717 "', shown
    ok = page.driver.execute_script("return getComputedStyle(arguments[0]).color",
                                    page.enter("1").find_element(By.CSS_SELECTOR, ".result output"))
    assert page.driver.execute_script("return getComputedStyle(arguments[0]).color", output) != ok


def marker_offset(page, entry, note):
    """The caret's left edge less the left edge of the echoed line's
    character at the note's index (or the right edge of its last one)."""
    return page.driver.execute_script("""
        const [entry, note] = arguments;
        const text = entry.querySelector('.echo').firstChild;
        const at = Number(note.dataset.at);
        const range = document.createRange();
        const end = at >= text.length;
        range.setStart(text, end ? text.length - 1 : at);
        range.setEnd(text, end ? text.length : at + 1);
        const place = end ? range.getBoundingClientRect().right : range.getBoundingClientRect().left;
        return note.querySelector('.caret').getBoundingClientRect().left - place;""", entry, note)


def check_note_markers(page):
    for line, kind, at in [("2*", "missing-operand", 2), ("(1+2))*3", "unmatched-close", 5),
                           ("1\t+2)", "left-over", 5)]:
        entry = page.enter(line, pasted="\t" in line)
        notes = [n for n in entry.find_elements(By.CSS_SELECTOR, ".note") if n.get_attribute("data-kind") == kind]
        assert notes, f"{line}: no {kind} note"
        assert notes[0].get_attribute("data-at") == str(at)
        text = notes[0].find_element(By.CSS_SELECTOR, ".text").text
        assert text.startswith(("missing operand", "')' closes", "1 value")), text
        offset = marker_offset(page, entry, notes[0])
        assert abs(offset) < 1.0, f"{line}: the marker is {offset} px off"


def check_history(page):
    page.enter("6*7")
    page.input.send_keys(Keys.ARROW_UP)
    assert page.input.get_attribute("value") == "6*7"
    page.input.send_keys(Keys.ARROW_UP)
    assert page.input.get_attribute("value") == "1\t+2)"
    page.input.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
    assert page.input.get_attribute("value") == ""
    page.open()  # a reload
    page.input.send_keys(Keys.ARROW_UP)
    assert page.input.get_attribute("value") == "6*7"
    page.input.clear()


def check_completion(page):
    page.input.send_keys("sq", Keys.TAB)
    assert page.input.get_attribute("value") == "sqr"
    listed = page.driver.find_element(By.ID, "completions")
    assert listed.is_displayed()
    assert [li.text for li in listed.find_elements(By.TAG_NAME, "li")] == ["sqr", "sqrt"]
    assert page.driver.switch_to.active_element == page.input
    page.input.send_keys("t(16)")
    assert answer(page.enter("")) == "4"


def variables(page):
    return [li.text for li in page.driver.find_elements(By.CSS_SELECTOR, "#variables li")]


def check_variables(page):
    assert "a = 5" not in variables(page)
    page.enter("a=5")
    page.wait(lambda d: "a = 5" in variables(page))
    page.enter("f:=x*2")
    page.wait(lambda d: "f := x*2" in [li.text for li in d.find_elements(By.CSS_SELECTOR, "#functions li")])
    page.enter("hex")
    page.wait(lambda d: "hex" in d.find_element(By.ID, "modes").text)
    page.enter("dec")


def check_long_paste(page):
    terms = 524288 // 2
    page.driver.execute_script("""
        const input = document.getElementById('line');
        input.value = '1+'.repeat(arguments[0] - 1) + '1';
        input.dispatchEvent(new Event('input'));
        window.longestPause = 0;
        let last = performance.now();
        window.pauseTimer = setInterval(() => {
            const now = performance.now();
            window.longestPause = Math.max(window.longestPause, now - last);
            last = now;
        }, 10);""", terms)
    count = len(page.entries())
    page.input.send_keys(Keys.ENTER)
    started = time.monotonic()
    page.input.send_keys("3*3")
    assert page.input.get_attribute("value") == "3*3"
    assert time.monotonic() - started < 2, "typing waited on the line"
    page.wait(lambda d: len(page.entries()) > count)
    assert answer(page.entries()[-1]) == str(terms)
    assert answer(page.enter("")) == "9"
    pause = page.driver.execute_script("clearInterval(window.pauseTimer); return window.longestPause")
    assert pause < 500, f"the page stood still for {pause:.0f} ms"


def check_copy(page):
    entry = page.enter("2+2")
    button = entry.find_element(By.CSS_SELECTOR, ".copy")
    assert button.get_attribute("aria-label").startswith("Copy result 4")
    button.click()
    page.wait(lambda d: button.text == "Copied")


def check_help_panel(page):
    help_panel, button = page.driver.find_element(By.ID, "help"), page.driver.find_element(By.ID, "help-button")
    page.input.send_keys(Keys.F1)
    assert help_panel.is_displayed() and button.get_attribute("aria-expanded") == "true"
    text = page.driver.find_element(By.ID, "help-text").text
    # The language in brief ends what mintor --help prints.
    usage = subprocess.run([sys.argv[2], "--help"], stdout=subprocess.PIPE, check=True).stdout.decode()
    assert "\u00a7 the status line" in text and usage.rstrip().endswith(text.rstrip()), text[:200]
    page.input.send_keys(Keys.ESCAPE)
    assert not help_panel.is_displayed() and button.get_attribute("aria-expanded") == "false"
    button.click()
    assert help_panel.is_displayed()
    button.click()
    assert not help_panel.is_displayed()


def check_logs(page, origin):
    severe = [entry for entry in page.driver.get_log("browser") if entry["level"] in ("SEVERE", "ERROR")]
    assert not severe, severe
    for entry in page.driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            url = message["params"]["request"]["url"]
            assert url.startswith(origin), f"a request to {url}"


def check_policy(page):
    """The page's Content-Security-Policy refuses inline scripts and
    requests to other hosts (both leave an error in the browser's log, so
    this check comes after the log's)."""
    policy = page.driver.execute_script(
        "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
    assert "'unsafe-eval'" not in policy and "'unsafe-inline'" not in policy, policy
    refused = page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const script = document.createElement('script');
        script.textContent = 'window.inlineRan = true';
        document.head.append(script);
        fetch('http://example.com/').then(() => done('fetched'), () => done(window.inlineRan ? 'ran' : 'refused'));""")
    assert refused == "refused", refused
    assert answer(page.enter("2*3+4")) == "10"


def main():
    server, origin = serve(sys.argv[1])
    driver = browser()
    page = Page(driver, origin + "index.html")
    checks = [check_help_line, check_error_line, check_note_markers, check_history, check_completion,
              check_variables, check_long_paste, check_copy, check_help_panel]
    failed = 0
    try:
        page.open()
        for check in checks:
            try:
                check(page)
                print(f"ok {check.__name__}")
            except Exception:  # noqa: BLE001  (every check's failure is reported)
                failed += 1
                print(f"FAILED {check.__name__}\n{traceback.format_exc()}")
        for check in (check_logs, check_policy):
            try:
                check(page, origin) if check is check_logs else check(page)
                print(f"ok {check.__name__}")
            except Exception:  # noqa: BLE001
                failed += 1
                print(f"FAILED {check.__name__}\n{traceback.format_exc()}")
    finally:
        driver.quit()
        server.shutdown()
    total = len(checks) + 2
    print(f"{total - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
