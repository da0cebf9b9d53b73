"""Credentials in a URL: nobody sees them but the server that they are for."""

import base64
import contextlib
import re
import subprocess

import pytest

import scans
from web_server import Nginx, free_port, scripted_server

SECRET = "alice:s3cr3t-Pa55"
BASIC = base64.b64encode(SECRET.encode()).decode()
ANSWER = b"HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: %d\r\n\r\n%s"


@pytest.fixture(scope="module")
def nginx(tmp_path_factory, tagged_mp3):
    with Nginx(tmp_path_factory.mktemp("nginx")) as server:
        (server.www / "song.mp3").write_bytes(tagged_mp3)
        yield server


@pytest.fixture
def others(plain_mp3):
    """Another server that has a song: its URL, and what it was asked."""
    requests = []
    with scripted_server(ANSWER % (len(plain_mp3), plain_mp3), close=True, requests=requests) as url:
        yield url, requests


def told(url):
    """The URL with credentials."""
    return url.replace("://", f"://{SECRET}@", 1)


def shown(url):
    return told(url).replace(SECRET, "***")


def check(text):
    """Nobody learns from a text who is asking, nor from what is encoded in it."""
    for encoded in re.findall(r'_b64":"([^"]*)"', text):
        check(base64.b64decode(encoded).decode("latin-1"))
    for secret in ("alice", "s3cr3t", "Pa55", BASIC, base64.b64encode(f"http://{SECRET}".encode()).decode()[:20]):
        assert secret not in text


def check_run(result, folder, *given):
    """Nor from what a run has said and left behind."""
    check(result.out + result.err)
    for path in folder.rglob("*"):
        check(str(path.relative_to(folder)))
        if path.is_file() and path not in given:
            check(path.read_bytes().decode("latin-1"))


FORMS = [(), ("-v",), ("--json", "-v"), ("scan",), ("scan", "-v", "--ordered"), ("scan", "--json"),
         ("cover", "-d", ".", "-v"), ("cover", "-d", ".", "--json"), ("cover", "-o", "c.jpg", "-v"), ("cover", "-o", "-"),
         ("map", "-v"), ("map", "--json"), ("map", "--svg", "m.svg"), ("map", "--svg", "-"),
         ("map", "--svg", "m.svg", "--json"), ("play",), ("play", "--json", "-v")]
PATHS = ["/song.mp3", "/go/302?to=/song.mp3", "/status/404"]


@pytest.mark.parametrize("form", FORMS, ids=" ".join)
def test_no_form_of_output_tells_them(quorin, nginx, tmp_path, form):
    before = len(nginx.requests())
    for path in PATHS:
        result = quorin(*form, "-f1", told(nginx.url + path))
        check_run(result, tmp_path)
        if "-v" in form or "--json" in form:
            assert shown(nginx.url) in result.out + result.err
    requests = nginx.requests()[before:]
    assert len(requests) >= 4 and all(f"|Basic {BASIC}|" in line for line in requests)


@pytest.mark.parametrize("options, environment", [(("--log", "verbose"), {}), ((), {"OBQ_DEBUG": "5000"})])
@pytest.mark.parametrize("command", [(), ("scan",), ("play",)])
def test_no_line_of_the_log_tells_them(quorin, nginx, tmp_path, command, options, environment):
    for path in PATHS:
        result = quorin(*command, *options, "-f1", told(nginx.url + path), environment=environment)
        assert f" analyze '{shown(nginx.url)}{path}'." in result.err
        check_run(result, tmp_path)


def test_what_is_made_of_an_item_has_its_name_without_them(quorin, nginx, tmp_path):
    url = told(nginx.url) + "/song.mp3"
    assert quorin("cover", "-d", ".", url).out == "./song.jpg\n"
    assert quorin("map", "--svg", "m.svg", url).code == 0
    assert f"Byte map of {shown(nginx.url)}/song.mp3<" in (tmp_path / "m.svg").read_text()
    assert quorin(url).out.splitlines()[0] == shown(nginx.url) + "/song.mp3"


def test_a_picture_of_an_item_without_a_path(quorin, tagged_mp3, tmp_path):
    with scripted_server(ANSWER % (len(tagged_mp3), tagged_mp3), close=True) as url:
        result = quorin("cover", "-d", ".", told(url))
    assert (result.out, result.err) == ("./cover.jpg\n", "")
    check_run(result, tmp_path)


def test_a_terminal_shows_none(quorin, nginx):
    song = told(nginx.url) + "/song.mp3"
    for arguments in ((song,), (song, song), ("map", song), ("-f1", told(nginx.url) + "/go/302?to=/song.mp3")):
        for columns in (20, 40, 200):
            check(quorin.at_terminal(*arguments, columns=columns, stderr=subprocess.STDOUT))


def test_the_line_of_progress_shows_none(quorin, nginx):
    with scripted_server(b"") as silent:  # long enough for a line about the item before
        text = quorin.at_terminal("scan", "-q", "--progress", "always", "--timeout", "1", told(nginx.url) + "/song.mp3",
                                  told(silent) + "/", columns=200, stderr=subprocess.STDOUT)
    assert re.search(r"\r\x1b\[K1 of 2 [^\r]*  http://\*\*\*@", text)
    check(text)


ODD = [told("http://127.0.0.1:{closed}/"), told("https://127.0.0.1:{http}/"), told("http://nowhere.invalid/"),
       told("ftp://host/a.mp3"), told("http:///host/"), "http:/alice:s3cr3t@host/",
       "http:\\\\alice:s3cr3t@host\\", told("http://host:x/"), told("http://host/") + "x" * 70000,
       f"http://{SECRET}" + "y" * 70000 + "@host/", "http://alice:s3c r3t@host/",
       "http://alice:s3cr3t/Pa55@host/", "http://alice:s3cr3t?Pa55@host/", "http://alice:s3@Pa55@host/", "//alice:Pa55@host/",
       "HTTP://alice:s3cr3t@127.0.0.1:{http}/a b", " http://alice:s3cr3t@host/", "./http://alice:s3cr3t@host/",
       b"http://alice:s3cr3t\xff@host/", told("http://127.0.0.1:{closed}/").encode() + b"\xff"]


@pytest.mark.parametrize("number", range(len(ODD)))
def test_no_error_tells_them(quorin, nginx, tmp_path, number):
    ports = {"{closed}": free_port(), "{http}": nginx.http}
    url = ODD[number] if isinstance(ODD[number], bytes) else ODD[number].encode()
    for name, port in ports.items():
        url = url.replace(name.encode(), str(port).encode())
    (tmp_path / "list").write_bytes(url + b"\r\nhttp://" + SECRET.encode() + b"@h/a\0b\n")
    for form in (("-v",), ("--json", "-v"), ("--log", "verbose"), ("scan",), ("cover", "-d", ".", "--json")):
        result = quorin(*form, "--timeout", "5", *([url] if form[-1] == "-v" else ["--files-from", "list"]))
        assert result.code in (1, 3) or b"a b" in url or b"\xff" in url
        check_run(result, tmp_path, tmp_path / "list")
        assert "***@" in result.out + result.err


def test_no_complaint_about_options_tells_them(quorin, album):
    url = told("http://host/x")
    for arguments in (("--proxy", url + "\n", "a"), ("--proxy", told("gopher://host"), "a"), ("--timeout", url, "a"),
                      ("--log", url, "a"), ("--cacert", url, "a"), ("--files-from", url), ("--medium", url, "a"),
                      ("--medium", f"A={url}", "a"), (f"--{url}", "a"), (f"--json={url}", "a"), ("--mode", url, "a"),
                      ("--header", f"Authorization Basic {BASIC}", "a"), ("--header", f"Authorization {SECRET}", "a"),
                      ("scan", "--resume", url, "."), ("cover", "-d", url, "a"), ("play", "-o", url, "a"),
                      ("cover", "-o", url, "01 Opening.mp3"), ("map", "--svg", url, "01 Opening.mp3"),
                      ("report", url, "-o", "r.html"), ("report", "noise.bin", "-o", url), ("report", url, url)):
        result = quorin(*arguments)
        assert result.code != 0 and result.err
        check_run(result, album)


def test_a_proxy_is_told_and_nobody_else(quorin, others, tmp_path):
    url, requests = others
    for form in (("--json",), ("-v",), ("--log", "verbose")):
        result = quorin(*form, "--proxy", told(url), "http://host.invalid/song.mp3")
        assert result.code == 0
        check_run(result, tmp_path)
    assert len(requests) == 3
    assert all(f"\r\nProxy-Authorization: Basic {BASIC}\r\n" in request for request in requests)
    for form in ((), ("--json",), ("--log", "verbose")):
        check_run(quorin(*form, "--proxy", told(f"http://127.0.0.1:{free_port()}"), "http://host.invalid/"), tmp_path)


# Other servers


def check_stranger(request):
    """A server that was not named learns nothing but what is asked of it."""
    check(request)
    assert "\r\nX-Test: y\r\n" in request
    assert not re.search(r"^(authorization|proxy-authorization|cookie|referer):", request, re.IGNORECASE | re.MULTILINE)


HEADERS = ["--header", f"Proxy-Authorization: Basic {BASIC}", "--header", f"cookie: {SECRET}", "--header", "X-Test: y"]


@pytest.mark.parametrize("secure", [False, True])
@pytest.mark.parametrize("way", ["location", "m3u", "asx"])
def test_another_server_is_not_told(quorin, nginx, others, tmp_path, secure, way):
    other, requests = others
    target = f"{other}/song.mp3"
    lists = {"m3u": (f"#EXTM3U\n{target}\n", "audio/x-mpegurl"),
             "asx": (f'<asx version="3.0"><entryref href="{target}"/></asx>', "video/x-ms-asf")}
    first = nginx.go(target) if way == "location" else nginx.serve(way, *lists[way])
    first = first.replace(nginx.url, nginx.secure_url) if secure else first
    before = len(nginx.requests())
    for form in (("--json",), ("scan",), ("play", "-v"), ("--log", "verbose")):
        result = quorin(*form, "-f2", *HEADERS, "--cacert", str(nginx.ca), told(first))
        assert result.code == 0, result.err
        check_run(result, tmp_path)
    asked = nginx.requests()[before:]
    assert len(asked) >= 4 and all(line.endswith(f"|y|Basic {BASIC}|{SECRET}") for line in asked)
    assert len(requests) >= 4
    for request in requests:
        check_stranger(request)


def test_the_way_back_to_the_server_is_not_told_by_the_other_one(quorin, nginx, tmp_path):
    back = f"HTTP/1.1 302 Found\r\nLocation: {nginx.url}/song.mp3?back\r\nContent-Length: 0\r\n\r\n"
    requests = []
    with scripted_server(back.encode(), close=True, requests=requests) as other:
        result = quorin("--json", "-f2", *HEADERS, told(nginx.go(f"{other}/")))
    assert result.code == 0
    check_run(result, tmp_path)
    for request in requests:
        check_stranger(request)
    assert requests and all("|Basic" not in line for line in nginx.requests() if "?back" in line)


def test_a_relative_redirect_keeps_them(quorin, nginx, tmp_path):
    (nginx.www / "list.m3u").write_text("[Reference]\nRef1=song.mp3?kept\n")
    result = quorin("--json", "-f1", told(nginx.go("/song.mp3?kept")), told(f"{nginx.url}/list.m3u"))
    assert result.code == 0 and result.out.count(f'"uri":"{shown(nginx.url)}/song.mp3?kept"') == 2
    check_run(result, tmp_path)
    kept = [line for line in nginx.requests() if " /song.mp3?kept|" in line]
    assert len(kept) >= 2 and all(f"|Basic {BASIC}|" in line for line in kept)


@pytest.mark.parametrize("way", ["location", "playlist", "relative"])
def test_what_a_server_says_of_others_is_not_shown_either(quorin, nginx, others, tmp_path, way):
    target = told(others[0]) + "/song.mp3"
    if way == "relative":
        target = target.removeprefix("http:")
    answer = f"HTTP/1.1 302 Found\r\nLocation: {target}\r\nContent-Length: 0\r\n\r\n"
    with scripted_server(answer.encode(), close=True) as first:
        url = nginx.serve("told", f"#EXTM3U\n{target}\n", "audio/x-mpegurl") if way == "playlist" else first + "/"
        for form in ((), ("-v",), ("--json",), ("scan",), ("map",), ("play",), ("--log", "verbose"), ("-q", "a", "b")):
            for hops in ("0", "1"):
                check_run(quorin(*form, "--follow", hops, url), tmp_path)
    assert others[1] and all(f"\r\nAuthorization: Basic {BASIC}\r\n" in request for request in others[1])


def test_no_file_of_the_user_is_asked_for_them(quorin, nginx, tmp_path):
    (tmp_path / ".netrc").write_text("machine 127.0.0.1 login alice password s3cr3t-Pa55\n")
    before = len(nginx.requests())
    assert quorin(f"{nginx.url}/song.mp3", environment={"HOME": str(tmp_path)}).code == 0
    asked = nginx.requests()[before:]
    assert asked and all(line.endswith("|-|-") for line in asked)


# Records and reports


def test_two_items_of_the_same_shown_name_are_two(quorin, nginx):
    records = quorin.records(told(nginx.url) + "/song.mp3", nginx.url.replace("://", "://bob:x@") + "/song.mp3")
    assert [(record["uri"], record["kind"]) for record in records] == [(shown(nginx.url) + "/song.mp3", "audio")] * 2


def test_a_file_of_such_a_name_is_left_out_all_the_same(quorin, plain_mp3, tmp_path):
    (tmp_path / "http:/me@home").mkdir(parents=True)
    (tmp_path / "http:/me@home/song.mp3").write_bytes(plain_mp3)
    (tmp_path / "scan.ndjson").write_text(quorin("scan", "http:").out)
    assert f'"uri":"{tmp_path}/http:/***@home/song.mp3"' in (tmp_path / "scan.ndjson").read_text()
    result = quorin("scan", "--resume", "scan.ndjson", "http:")
    assert (result.code, result.out) == (0, "") and "unchanged   1" in result.err


def test_a_report_of_a_scan_tells_none(quorin, nginx, tmp_path):
    urls = [told(nginx.url) + path for path in ("/song.mp3", "/status/404", "", "/go/302?to=/song.mp3")]
    (tmp_path / "scan.ndjson").write_text(quorin("scan", "-f1", *urls).out)
    result = quorin("report", "-v", "scan.ndjson", "-o", "r.html")
    assert result.code == 0
    check_run(result, tmp_path)
    assert f'"{shown(nginx.url)}/"' in (tmp_path / "r.html").read_text()


def test_a_report_of_what_others_have_written_tells_none(quorin, tmp_path):
    url = told("http://host")
    given = tmp_path / "given.ndjson"
    given.write_text(scans.lines([
        scans.record(url), scans.record(f"{url}/a/b.mp3"), scans.record(url.encode() + b"/\xff.mp3"),
        scans.record("/a", via=[url]), scans.record("/b", "redirect", redirect={"urls": [url]}),
        scans.record("/c", "error", **scans.error(url, f"not at {url}")), scans.record("http://alice:s3/cr3t@host/x"),
        scans.record("/d", "error", **scans.error("io_error", "see //" + url.removeprefix("http://"))),
        scans.record("/e", **scans.audio(url)),
    ]) + f'{{"v":1,"{url}":1}}\n{url}\n')
    result = quorin("report", "given.ndjson", "-o", "r.html")
    assert result.code == 1 and len(result.complaints) == 2
    check_run(result, tmp_path, given)
    page = (tmp_path / "r.html").read_text()
    assert page.count("***@host") >= 6 and 'id="total-items">9<' in page
    check_run(quorin("scan", "--resume", "given.ndjson", "r.html"), tmp_path, given)
