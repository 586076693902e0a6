// Offline reading: the service worker (service-worker.js) keeps the site in
// the browser once the page has loaded, so that it opens without a
// connection; the web app manifest lets the browser install it.
(function () {
    'use strict';

    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol))
        return;
    const register = () => navigator.serviceWorker.register('service-worker.js').catch((e) => {
        console.warn('the magazine is not kept for offline reading: ' + e.message);
    });
    if (document.readyState === 'complete')
        register();
    else
        window.addEventListener('load', register, { once: true });
})();
