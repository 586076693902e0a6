// The page's first moments: the first screen (or, at an address, the
// loading line) is on screen from the start (index.html); this script,
// inline at the end of the page, starts the reader's module at once, beside
// the page's other scripts, and puts a plain message in place of the
// loading line when the magazine cannot run here: opened from a file, a
// browser without WebAssembly, the module missing or stopped. page.js
// starts the reader once the module is ready.
//
// Written in the oldest JavaScript on purpose: an old browser must get as
// far as saying it is too old.
var BrisquellLoading = (function () {
    'use strict';

    var line = document.getElementById('loading');
    var failed = false;
    var moduleReady = false;
    var whenReady = [];

    var Messages = {
        file: 'This page was opened as a file, and a browser runs the magazine only from a web server. ' +
            'In the folder that holds index.html run, for example, "python3 -m http.server 8000", ' +
            'then open http://localhost:8000/ in the browser.',
        old: 'This browser is too old for the magazine: it needs WebAssembly. ' +
            'Open this page in a current Firefox, Chrome, Edge or Safari.',
        script: 'The magazine\'s program (brisquell.js) could not be fetched. ' +
            'Check that it stands beside index.html on the server, then reload the page.',
        wasm: 'The magazine\'s program (brisquell.wasm) could not be fetched or started. ' +
            'Check that it stands beside index.html on the server (served as application/wasm), then reload the page.',
        page: 'The page could not start the magazine. Reload the page; if this stays, try another browser.',
    };

    // The loading line becomes the message; the screen, if any, goes.
    function fail(kind, detail) {
        if (failed)
            return;
        failed = true;
        line.textContent = Messages[kind] || Messages.page;
        line.className = 'failed';
        line.setAttribute('role', 'alert');
        line.hidden = false;
        var screen = document.getElementById('screen');
        if (screen)
            screen.hidden = true;
        if (detail && window.console)
            console.warn('the magazine did not start: ' + detail);
    }

    // The first screen is drawn: the loading line goes.
    var drawn = false;
    function shown() {
        drawn = true;
        if (!failed)
            line.hidden = true;
    }

    // Until then, a script of the page that fails to load or to run leaves
    // the page unable to start: said so, not left loading.
    window.addEventListener('error', function (e) {
        if (drawn)
            return;
        var target = e.target;
        if (target && target.tagName === 'SCRIPT')
            fail(/brisquell\.js$/.test(target.src) ? 'script' : 'page', 'could not load ' + target.src);
        else if (target === window || !target || !target.tagName)
            fail('page', e.message);
    }, true);

    function capable() {
        return typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function' &&
            typeof Promise === 'function' && typeof window.fetch === 'function' &&
            typeof window.TextEncoder === 'function' && typeof window.Symbol === 'function' &&
            !!document.fonts;
    }

    // The module, fetched now; it waits for page.js to call its main.
    function startModule() {
        window.Module = {
            noInitialRun: true,
            print: function (text) { console.log(text); },
            printErr: function (text) { console.warn(text); },
            onRuntimeInitialized: function () {
                moduleReady = true;
                var calls = whenReady;
                whenReady = [];
                for (var i = 0; i < calls.length; ++i)
                    calls[i]();
            },
            onAbort: function (what) {
                fail(moduleReady ? 'page' : 'wasm', String(what));
            },
        };
        var script = document.createElement('script');
        script.src = 'brisquell.js';
        script.async = true;
        script.onerror = function () { fail('script', 'brisquell.js did not load'); };
        document.body.appendChild(script);
    }

    var usable = false;
    if (location.protocol === 'file:')
        fail('file');
    else if (!capable())
        fail('old');
    else
        usable = true;
    if (usable)
        startModule();

    return {
        usable: usable,
        fail: fail,
        shown: shown,
        failed: function () { return failed; },
        // Runs fn once the module can be started.
        onModuleReady: function (fn) {
            if (moduleReady)
                fn();
            else
                whenReady.push(fn);
        },
    };
})();
