;;; lextron-client-test.el --- Emacs as a client of lextron -a  -*- lexical-binding: t -*-

;; Emacs's own spelling commands, run in batch mode with
;; `ispell-program-name' set to lextron, as the README tells a user to set
;; it: flyspell marks exactly the words that lextron --list lists (a short
;; buffer is checked a word at a time through -a, a long one through -l),
;; ispell-word offers the right word first, and a word put into the
;; personal dictionary is in the pair afterwards and no longer marked by a
;; new Emacs.
;;
;; tests/emacs/emacs_client.sh runs it: LEXTRON_BINARY names the program,
;; LEXTRON_TEST_DIR a scratch directory, and HOME lies inside it.

(require 'ert)
(require 'cl-lib)
(require 'ispell)
(require 'flyspell)

(defvar lextron-test-program (getenv "LEXTRON_BINARY"))
(defvar lextron-test-dir (file-name-as-directory (getenv "LEXTRON_TEST_DIR")))
(defvar lextron-test-this-file (or load-file-name buffer-file-name))
(defvar lextron-test-pair (expand-file-name "words" lextron-test-dir)
  "The personal dictionary: words.dic and words.asc in the scratch directory.
The test that saves a word uses a pair of its own.")

(defconst lextron-test-letters "A-Za-zÀ-ÖØ-öø-ɏ"
  "The letters of LEXTRON's words: ASCII and the Latin letters of UTF-8.")

(defun lextron-test-use-lextron (&optional pair)
  "Set up Emacs as the README says, with the personal dictionary PAIR."
  (setq lextron-test-pair (expand-file-name (or pair "words") lextron-test-dir))
  (setq ispell-program-name lextron-test-program
        ispell-local-dictionary-alist
        `((nil ,(concat "[" lextron-test-letters "]") ,(concat "[^" lextron-test-letters "]")
               "['’ʼ]" t nil nil utf-8))
        ispell-personal-dictionary lextron-test-pair
        ispell-silently-savep t
        flyspell-issue-message-flag nil))

(defconst lextron-test-text
  "Teh cat sat on the mat, and teh dog's bowl was emptyy.
A naïve café owner wrote Qzxfoo's menu in Zorblish, with crème brûlée
and a wrold of qzxé sauces; rock'n'roll played, it’s said, all night.
"
  "A text with misspellings, possessives, accents and typographic apostrophes.")

(defun lextron-test-key (word)
  "WORD as LEXTRON keys it: small letters without accents, no possessive."
  (let ((key (downcase (replace-regexp-in-string "[’ʼ]" "'" word))))
    (setq key (replace-regexp-in-string "'s\\'" "" key))
    (setq key (ucs-normalize-NFD-string key))
    (replace-regexp-in-string "[\u0300-\u036f]" "" key)))

(defun lextron-test-listed (text)
  "The lines of lextron --list for TEXT, as a sorted list."
  (let ((file (expand-file-name "listed.txt" lextron-test-dir))
        (coding-system-for-write 'utf-8-unix))
    (with-temp-file file (insert text))
    (with-temp-buffer
      (let ((coding-system-for-read 'utf-8))
        (call-process lextron-test-program nil t nil "--list" file "--" ))
      (sort (split-string (buffer-string) "\n" t) #'string<))))

(defun lextron-test-marked ()
  "The words flyspell marks in the current buffer, as keys, sorted and distinct."
  (let (words)
    (dolist (o (overlays-in (point-min) (point-max)))
      (when (flyspell-overlay-p o)
        (push (lextron-test-key (buffer-substring-no-properties (overlay-start o) (overlay-end o))) words)))
    (sort (delete-dups words) #'string<)))

(defun lextron-test-flyspell (text)
  "The keys of the words that flyspell-buffer marks in a buffer of TEXT."
  (with-current-buffer (get-buffer-create "*lextron-flyspell*")
    (erase-buffer)
    (insert text)
    (text-mode)
    (flyspell-mode 1)
    (flyspell-buffer)
    (prog1 (lextron-test-marked)
      (flyspell-mode -1)
      (kill-buffer))))

(defun lextron-test-print-marked (pair)
  "For a new Emacs: print the keys that flyspell marks in the test's text with PAIR."
  (lextron-test-use-lextron pair)
  (princ (format "%S\n" (lextron-test-flyspell lextron-test-text))))

(ert-deftest lextron-flyspell-marks-the-listed-words ()
  (lextron-test-use-lextron)
  (ispell-kill-ispell t)
  (let ((listed (lextron-test-listed lextron-test-text)))
    (should (member "teh" listed))
    (should (member "qzxe" listed))
    (should (< (length lextron-test-text) flyspell-large-region))
    (should (equal (lextron-test-flyspell lextron-test-text) listed)))
  ;; A text longer than flyspell-large-region goes to lextron -l at once.
  (let* ((long (apply #'concat (make-list 12 lextron-test-text)))
         (listed (lextron-test-listed long)))
    (should (> (length long) flyspell-large-region))
    (should (equal (lextron-test-flyspell long) listed)))
  (ispell-kill-ispell t))

(ert-deftest lextron-ispell-buffer-stops-at-each-listed-word ()
  ;; ispell-buffer sends whole lines and finds each word by the offset in
  ;; its answer, checking that the text there is the word: a wrong offset,
  ;; after a letter of two bytes say, stops it with a misalignment error.
  (lextron-test-use-lextron)
  (ispell-kill-ispell t)
  (let (stops)
    (with-current-buffer (switch-to-buffer (get-buffer-create "*lextron-buffer*"))
      (erase-buffer)
      (insert lextron-test-text)
      (text-mode)
      (cl-letf (((symbol-function 'ispell-command-loop)
                 (lambda (_miss _guess word start _end)
                   (should (equal (buffer-substring-no-properties start (+ start (length word))) word))
                   (push word stops)
                   nil)))
        (ispell-buffer))
      (kill-buffer))
    (should (equal (sort (delete-dups (mapcar #'lextron-test-key stops)) #'string<)
                   (lextron-test-listed lextron-test-text)))
    (should (equal (nreverse stops)
                   '("Teh" "teh" "emptyy" "Qzxfoo" "Zorblish" "brûlée" "wrold" "qzxé" "rock'n'roll"))))
  (ispell-kill-ispell t))

(defun lextron-test-guesses-for (word)
  "The guesses that ispell-word offers for WORD in a buffer of its own."
  (let (offered)
    (with-current-buffer (switch-to-buffer (get-buffer-create "*lextron-word*"))
      (erase-buffer)
      (insert "A line with " word " in it.\n")
      (text-mode)
      (goto-char (point-min))
      (search-forward word)
      (backward-char 1)
      (cl-letf (((symbol-function 'ispell-command-loop)
                 (lambda (miss _guess _word _start _end) (setq offered miss) nil)))
        (ispell-word))
      (kill-buffer))
    offered))

(ert-deftest lextron-ispell-word-offers-the-right-word-first ()
  (lextron-test-use-lextron)
  (ispell-kill-ispell t)
  (should (equal (car (lextron-test-guesses-for "teh")) "the"))
  (should (equal (car (lextron-test-guesses-for "Wrold")) "World"))
  (should (equal (car (lextron-test-guesses-for "recieve")) "receive"))
  (ispell-kill-ispell t))

(defun lextron-test-pair-words ()
  "The words of the test's .asc, or nil while there is none."
  (let ((asc (concat lextron-test-pair ".asc")))
    (when (file-exists-p asc)
      (with-temp-buffer
        (insert-file-contents asc)
        (split-string (buffer-string) "\n" t)))))

(ert-deftest lextron-a-saved-word-is-kept-and-known-to-a-new-emacs ()
  (lextron-test-use-lextron "saved")
  (ispell-kill-ispell t)
  (should (member "zorblish" (lextron-test-listed lextron-test-text)))
  (with-current-buffer (switch-to-buffer (get-buffer-create "*lextron-save*"))
    (erase-buffer)
    (insert lextron-test-text)
    (text-mode)
    (goto-char (point-min))
    (search-forward "Zorblish")
    (backward-char 1)
    ;; The key i of ispell-word's choices: insert into the personal
    ;; dictionary, which ispell-word then saves (ispell-silently-savep).
    (setq unread-command-events (list ?i))
    (ispell-word)
    (kill-buffer))
  ;; The save is a line that the process answers nothing to; a line it
  ;; answers comes back only after the save is done.
  (ispell-init-process)
  (should (eq (ispell--run-on-word "hello") t))
  (ispell-kill-ispell t)
  (should (member "zorblish" (lextron-test-pair-words)))
  (let ((marked (with-temp-buffer
                  (call-process (expand-file-name invocation-name invocation-directory) nil t nil
                                "--batch" "-Q" "-l" lextron-test-this-file
                                "--eval" "(lextron-test-print-marked \"saved\")")
                  (goto-char (point-max))
                  (forward-line -1)
                  (read (current-buffer)))))
    (should (member "teh" marked))
    (should-not (member "zorblish" marked))))

;;; lextron-client-test.el ends here
