;;; lextron-eglot-test.el --- Emacs and eglot as a client of lextron --lsp  -*- lexical-binding: t -*-

;; eglot (Debian elpa-eglot) in batch mode: flymake shows exactly the
;; misspelled words, an emoji before one of them included (eglot counts
;; UTF-16 units), and the preferred quick fix replaces a word with its best
;; guess, after which the word is no longer shown.
;;
;; tests/lsp/emacs/eglot_client.sh runs it: LEXTRON_BINARY names the
;; program, LEXTRON_TEST_DIR a scratch directory, and HOME lies inside it.

(require 'ert)
(require 'cl-lib)
(require 'eglot)
(require 'flymake)

(defvar lextron-test-program (getenv "LEXTRON_BINARY"))
(defvar lextron-test-dir (file-name-as-directory (getenv "LEXTRON_TEST_DIR")))

(defun lextron-test-wait (predicate &optional seconds)
  "Wait up to SECONDS (10) for PREDICATE to hold, reading the server's output."
  (let ((end (+ (float-time) (or seconds 10))))
    (while (and (not (funcall predicate)) (< (float-time) end))
      (accept-process-output nil 0.05))
    (funcall predicate)))

(defun lextron-test-shown-words ()
  "The text of each diagnostic flymake holds for the buffer, in order."
  (mapcar (lambda (d) (buffer-substring-no-properties (flymake-diagnostic-beg d) (flymake-diagnostic-end d)))
          (sort (flymake-diagnostics) (lambda (a b) (< (flymake-diagnostic-beg a) (flymake-diagnostic-beg b))))))

(defun lextron-test-open (text)
  "A buffer visiting notes.txt with TEXT, managed by eglot with lextron."
  (let ((file (expand-file-name "notes.txt" lextron-test-dir)))
    (with-temp-file file (insert text))
    (find-file file)
    (text-mode)
    (setq-local flymake-no-changes-timeout 0.05)
    (let ((server (eglot '(text-mode) (cons 'transient lextron-test-dir) 'eglot-lsp-server
                         (list lextron-test-program "--lsp") "text")))
      (should (lextron-test-wait (lambda () (eglot-managed-p))))
      server)))

(ert-deftest lextron-eglot-diagnostics-and-a-quick-fix ()
  (let* ((server (lextron-test-open "Hello wrold, this is fine.\n😀 café teh cat sat\n"))
         (buffer (current-buffer)))
    (unwind-protect
        (progn
          (flymake-start)
          (should (lextron-test-wait (lambda () (equal (lextron-test-shown-words) '("wrold" "teh")))))
          ;; The quick fix of teh, with point on it.
          (goto-char (point-min))
          (search-forward "teh")
          (backward-char 1)
          (let* ((actions (eglot-code-actions (point) (point) "quickfix"))
                 (preferred (cl-find-if (lambda (a) (plist-get a :isPreferred)) actions)))
            (should preferred)
            (should (equal (plist-get preferred :title) "Replace with the"))
            (eglot--apply-workspace-edit (plist-get preferred :edit))
            (should (equal (buffer-substring-no-properties (line-beginning-position) (line-end-position))
                           "😀 café the cat sat"))
            ;; eglot sends its changes when Emacs is idle, which a batch
            ;; run never is.
            (eglot--signal-textDocument/didChange))
          (lextron-test-wait (lambda () (flymake-start) (equal (lextron-test-shown-words) '("wrold"))))
          (should (equal (lextron-test-shown-words) '("wrold"))))
      (with-current-buffer buffer (set-buffer-modified-p nil))
      (eglot-shutdown server))))

;;; lextron-eglot-test.el ends here
